// The song's timed events per track and kind, handed out when they fall due.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "song/song_event.h"
#include "song/song_image_layout.h"

namespace tickwave {

struct SongReader;

class Sequencer {
 public:
  using Stream = std::array<SongEvent, streamCapacity>;

  // Indexed [kind - 1][track]: note on, note off, parameter change.
  std::array<std::array<Stream, trackCount>, eventKindCount> events{};
  std::array<std::array<int32_t, trackCount>, eventKindCount> eventCount{};
  std::array<std::array<int32_t, trackCount>, eventKindCount> readIndex{};
  // Ticks since start; 64 bits so it never overflows however long it plays.
  int64_t currentTick = 0;
  // Written by the main thread, read by the streaming thread.
  std::atomic<bool> playing{false};

  // Reads the counts and the event planes; the reader must stand at the counts.
  void loadEvents(SongReader& reader);
  void start();
  void stop();
  bool nextDueEvent(DueEvent& out);
};

}  // namespace tickwave
