// The player's life on the main thread: start-up, the main loop with its marquee, shutdown.
#pragma once

#include <csignal>
#include <cstdint>
#include <functional>

#include "platform/platform.h"

namespace tickwave {

// Set (to 1) from outside the main loop, e.g. by a signal handler, to end the
// program as Escape or Enter would.
extern volatile std::sig_atomic_t quitRequested;

// Builds the engine, opens the window, loads the song (it must have passed
// checkSongImage), sets up sound, starts the song and runs the main loop until
// Escape, Enter, the window's destruction or quitRequested; then stops the
// song and removes the window. Returns the exit code, 0. The engine and the
// sound output are never freed: the streaming thread runs on until the
// process ends.
int runPlayer(Platform& platform, const uint8_t* songImage);

// What the player plays when it does not play a song image from its first
// tick: the command line's ranges, loops and watched files.
struct PlayerSource {
  // Writes two samples (left, right) per frame; on the streaming thread.
  std::function<void(int16_t* samples, int32_t frames)> fill;
  // Called on every pass of the main loop (which never sleeps).
  std::function<void()> poll;
};

// runPlayer with the samples of source instead of an engine of its own.
int runPlayer(Platform& platform, PlayerSource& source);

// Drains the message queue without waiting, handing each message to the window
// procedure.
void pumpMessages(WindowSystem& windows);

}  // namespace tickwave
