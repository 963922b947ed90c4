// The command line's player on Linux: SDL2's window and sound device, standard threads.
#include <csignal>
#include <cstdio>

#include "app/player.h"
#include "platform/sdl/sdl_sound_system.h"
#include "platform/sdl/sdl_window_system.h"
#include "platform/shared/std_thread_host.h"
#include "tools/player_platform.h"

namespace tickwave {

namespace {

extern "C" void onInterrupt(int) {
  quitRequested.store(true);
}

// Ctrl-C ends the program as Enter does. The handler only stores the flag; it
// then gives way to the default action, so a second Ctrl-C ends a program
// that no longer answers.
void endOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
}

struct SdlPlatform {
  SdlWindowSystem windows;
  SdlSoundSystem sound;
  StdThreadHost threads;
};
// Never freed: the sound device plays until the process ends.
SdlPlatform* sdlPlatform = nullptr;

}  // namespace

Platform startPlayerPlatform() {
  // Unbuffered, so that every status line shows at once, also those without a
  // newline and also when the output goes to a pipe or a file.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  endOnInterrupt();
  sdlPlatform = new SdlPlatform;
  return Platform{sdlPlatform->windows, sdlPlatform->sound, sdlPlatform->threads};
}

}  // namespace tickwave
