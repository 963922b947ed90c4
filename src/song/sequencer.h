// The song's timed events per track and kind, handed out when they fall due.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "song/song_event.h"
#include "song/song_image_layout.h"

namespace tickwave {

struct SongReader;

class Sequencer {
 public:
  // Indexed [streamIndex(kind)][track]: note on, note off, parameter change.
  using PerStream = std::array<std::array<int32_t, trackCount>, eventKindCount>;

  PerStream eventCount{};  // as stored; 0 or less is an empty stream
  PerStream readIndex{};
  // Ticks since start; 64 bits so it never overflows however long it plays.
  int64_t currentTick = 0;
  // Written by the main thread, read by the streaming thread.
  std::atomic<bool> playing{false};

  // Reads the counts and the event planes; the reader must stand at the counts.
  // The event store is sized to the song here, before anything renders.
  void loadEvents(SongReader& reader);
  void start();
  void stop();
  bool nextDueEvent(DueEvent& out);
  // Moves the current tick without rendering: the events before it that are
  // still unread fall due at once, late.
  void skipTo(int64_t tick);
  // The earliest tick at which an unread event falls due (the current tick
  // for one already late), or the largest tick when every event has been read.
  int64_t nextDueTick() const;

  // Event index of a stream, in stored order.
  const SongEvent& event(EventKind kind, int track, int32_t index) const {
    return events_[streamStart_[streamIndex(kind)][track] + index];
  }

 private:
  // Every stream's events, track by track and within a track by kind.
  std::vector<SongEvent> events_;
  PerStream streamStart_{};
};

}  // namespace tickwave
