// The platform the command line's player runs on: SDL2 on Linux, Win32 and DirectSound on
// Windows.
#pragma once

#include "platform/platform.h"

namespace tickwave {

// Makes the platform's services once (never freed: the sound device plays until the process
// ends), shows every status line at once and makes Ctrl-C end the player as Enter does.
Platform startPlayerPlatform();

}  // namespace tickwave
