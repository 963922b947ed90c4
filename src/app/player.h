// The player's life on the main thread: start-up, the main loop with its marquee, shutdown.
#pragma once

#include <csignal>
#include <cstdint>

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

// Drains the message queue without waiting, handing each message to the window
// procedure.
void pumpMessages(WindowSystem& windows);

}  // namespace tickwave
