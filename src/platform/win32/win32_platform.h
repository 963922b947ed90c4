// The player's three services on Windows (Win32 windows, DirectSound, Win32 threads), made once
// and never freed: the streaming thread plays on until the process ends.
#pragma once

#include "platform/platform.h"

namespace tickwave {

// Also makes Ctrl-C or Ctrl-Break in the console end the player as Enter does.
Platform startWin32Platform();

}  // namespace tickwave
