// The player's life on the main thread: start-up, the main loop with its marquee, shutdown.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "app/marquee.h"
#include "audio/sound_output.h"
#include "platform/platform.h"

namespace tickwave {

class Synth;

// Set from outside the main loop, by a signal handler or by the console-control
// thread on Windows, to end the program as Escape or Enter would. Lock-free, so
// a signal handler may store it and another thread read it.
extern std::atomic<bool> quitRequested;
static_assert(std::atomic<bool>::is_always_lock_free);

// The one engine, made by runPlayer and never freed; null before.
extern Synth* engine;

// Builds the engine, opens the window, loads the song (it must have passed
// checkSongImage), sets up sound, starts the song and runs the main loop until
// Escape, Enter, the window's destruction or quitRequested; then stops the
// song and removes the window. Returns the exit code, 0. The engine and the
// sound output are never freed: the streaming thread runs on until the
// process ends.
int runPlayer(Platform& platform, const uint8_t* songImage);

// Starts the song at tick 0 under engineLock, so that the streaming thread,
// already running, never renders while the tick and read positions are reset:
// the song starts on a block boundary.
void startSong(SoundOutput& output, Synth& synth);

struct PlayerSource;

// Until a quit key is down (or quitRequested), steps the marquee when due,
// drains the message queue and polls the source, if any. Never sleeps.
void runMainLoop(WindowSystem& windows, Marquee& marquee, PlayerSource* source = nullptr);
// What the player plays when it does not play a song image from its first
// tick: the command line's ranges, loops and watched files.
struct PlayerSource {
  // Writes two samples (left, right) per frame; on the streaming thread.
  std::function<void(int16_t* samples, int32_t frames)> fill;
  // Called on every pass of the main loop (which never sleeps); may be empty.
  std::function<void()> poll;
  // Called once the window exists, before the sound is set up; may be empty.
  std::function<void()> prepare;
  // Called once the sound runs, before the main loop; may be empty.
  std::function<void(SoundOutput&)> start;
  // Called after the main loop, before the window goes; empty: the streaming
  // thread writes silence from then on.
  std::function<void(SoundOutput&)> end;
};

// runPlayer with the samples of source instead of an engine of its own; the
// song image's runPlayer is this with the engine's samples.
int runPlayer(Platform& platform, PlayerSource& source);

// Drains the message queue without waiting, handing each message to the window
// procedure.
void pumpMessages(WindowSystem& windows);

}  // namespace tickwave
