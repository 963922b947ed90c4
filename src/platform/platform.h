// The three services of one platform, handed to the player together.
#pragma once

#include "platform/sound_system.h"
#include "platform/thread_host.h"
#include "platform/window_system.h"

namespace tickwave {

struct Platform {
  WindowSystem& windows;
  SoundSystem& sound;
  ThreadHost& threads;
};

}  // namespace tickwave
