// The player's three services on Windows, and Ctrl-C in the console.
#include "platform/win32/win32_platform.h"

#include <windows.h>

#include "app/player.h"
#include "platform/win32/win32_sound_system.h"
#include "platform/win32/win32_thread_host.h"
#include "platform/win32/win32_window_system.h"

namespace tickwave {

namespace {

struct Win32Platform {
  Win32WindowSystem windows;
  Win32SoundSystem sound;
  Win32ThreadHost threads;
};

// Ctrl-C or Ctrl-Break in the console ends the program as Enter does; the
// handler runs on a thread of its own and only sets the flag.
BOOL WINAPI onConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  quitRequested.store(true);
  return TRUE;
}

}  // namespace

Platform startWin32Platform() {
  SetConsoleCtrlHandler(onConsoleControl, TRUE);
  auto* platform = new Win32Platform;
  return Platform{platform->windows, platform->sound, platform->threads};
}

}  // namespace tickwave
