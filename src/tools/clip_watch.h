// Clipped samples noticed while a song plays, and the warning about them.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "songtext/song_timing.h"

namespace tickwave {

// Counts the samples the player's buffers hold at the 16-bit limits, on the
// streaming thread (no lock, no allocation), and warns on the main loop:
// "song.twsong: warning: 2 samples clipped, first at bar 16.2.3 (0:28.694)",
// again at most once a second while more clip.
class ClipWatch {
 public:
  ClipWatch(std::string name, SongTiming timing)
      : name_(std::move(name)), timing_(std::move(timing)) {}

  // Samples filled from the song frame `firstFrame` on.
  void count(const int16_t* samples, int32_t frames, int64_t firstFrame);
  // Prints the warning when more samples clipped since the last one.
  void warnIfClipped();

 private:
  std::string name_;
  SongTiming timing_;
  std::atomic<int64_t> clipped_{0};
  std::atomic<int64_t> firstFrame_{-1};
  int64_t warned_ = 0;
  std::chrono::steady_clock::time_point lastWarning_{};
};

}  // namespace tickwave
