// tickwave.exe: the player with the built-in song on the Win32 window manager and DirectSound.
#include <windows.h>

#include <cstdio>
#include <string>

#include "app/player.h"
#include "assets.h"
#include "platform/win32/win32_sound_system.h"
#include "platform/win32/win32_thread_host.h"
#include "platform/win32/win32_window_system.h"
#include "song/song_reader.h"

namespace {

struct Win32Platform {
  tickwave::Win32WindowSystem windows;
  tickwave::Win32SoundSystem sound;
  tickwave::Win32ThreadHost threads;
};

// Ctrl-C or Ctrl-Break in the console ends the program as Enter does; the
// handler runs on a thread of its own and only sets the flag.
BOOL WINAPI onConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  tickwave::quitRequested.store(true);
  return TRUE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // Unbuffered, so that every status line shows at once, also those without a
  // newline and also when the output goes to a pipe or a file.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  // The build compiled the song and checked it; this only guards against a
  // broken build.
  const std::string problem =
      tickwave::checkSongImage(tickwave::builtinSong, tickwave::builtinSong_size);
  if (!problem.empty()) {
    std::fprintf(stderr, "tickwave: the built-in song is damaged: %s\n", problem.c_str());
    return 1;
  }
  SetConsoleCtrlHandler(onConsoleControl, TRUE);
  // Never freed: the streaming thread plays on until the process ends.
  auto* platform = new Win32Platform;
  tickwave::Platform services{platform->windows, platform->sound, platform->threads};
  return tickwave::runPlayer(services, tickwave::builtinSong);
}
