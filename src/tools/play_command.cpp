// tickwave play: the player with a song file or the built-in song, on SDL2.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "app/player.h"
#include "platform/sdl/sdl_sound_system.h"
#include "platform/sdl/sdl_window_system.h"
#include "platform/shared/std_thread_host.h"
#include "tools/commands.h"
#include "tools/song_source.h"

namespace tickwave {

namespace {

extern "C" void onInterrupt(int) {
  quitRequested = 1;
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

int runPlay(const std::string& songPath) {
  std::string error;
  const auto source = loadSongSource(songPath, error);
  if (!source) {
    std::fprintf(stderr, "tickwave play: %s\n", error.c_str());
    return 1;
  }
  // Unbuffered, so that every status line shows at once, also those without a
  // newline and also when the output goes to a pipe or a file.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  endOnInterrupt();
  sdlPlatform = new SdlPlatform;
  Platform platform{sdlPlatform->windows, sdlPlatform->sound, sdlPlatform->threads};
  return runPlayer(platform, source->image.data());
}

void addPlayCommand(CLI::App& app) {
  auto song = std::make_shared<std::string>();
  CLI::App* cmd =
      app.add_subcommand("play",
                         "Play a song in real time until Escape or Enter in its window, or Ctrl-C "
                         "(what tickwave does without a command, with the built-in song)");
  cmd->add_option("song", *song, "Song image; the built-in song when omitted");
  cmd->callback([song] { throw CLI::RuntimeError(runPlay(*song)); });
}

}  // namespace tickwave
