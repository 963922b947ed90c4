// The command line's player on Windows: Win32 windows, DirectSound and Win32 threads.
#include <cstdio>

#include "platform/win32/win32_platform.h"
#include "tools/player_platform.h"

namespace tickwave {

Platform startPlayerPlatform() {
  // Unbuffered, so that every status line shows at once, also those without a
  // newline and also when the output goes to a pipe or a file.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  return startWin32Platform();
}

}  // namespace tickwave
