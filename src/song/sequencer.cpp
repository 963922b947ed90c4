// The song's timed events per track and kind, handed out when they fall due.
#include "song/sequencer.h"

#include <algorithm>
#include <limits>

#include "song/song_image_bytes.h"
#include "song/song_reader.h"

namespace tickwave {

// The counts are read kind by kind, but events are stored track by track and, within a track, kind
// by kind. For example, if track 0 holds 2 note-ons, 2 note-offs and 1 parameter change, its
// streams start at 0, 2 and 4, and track 1 starts at 5.
void Sequencer::loadEvents(SongReader& reader) {
  for (int kind = 0; kind < eventKindCount; ++kind) {
    for (int t = 0; t < trackCount; ++t)
      eventCount[kind][t] = imageEventCount(reader.cursor, kind, t);
  }
  // This steps past the 3 × 16 × 4 = 192 bytes of counts, to the first event plane.
  reader.cursor += countsSize;
  int32_t total = 0;
  for (int t = 0; t < trackCount; ++t) {
    for (int kind = 0; kind < eventKindCount; ++kind) {
      streamStart_[kind][t] = total;
      total += std::max(eventCount[kind][t], 0);
    }
  }
  events_.assign(static_cast<size_t>(total), SongEvent{});
  for (int t = 0; t < trackCount; ++t) {
    for (int kind = 0; kind < eventKindCount; ++kind) {
      const int32_t n = eventCount[kind][t];
      // A stream with a count of 0 or below has no planes in the image, so the cursor does not
      // move for it.
      if (n <= 0) continue;
      const auto count = static_cast<size_t>(n);
      SongEvent* stored = events_.data() + streamStart_[kind][t];
      for (size_t k = 0; k < count; ++k) stored[k] = imageEvent(reader.cursor, count, k);
      // Each stream's eight planes lie together, 8 × n bytes long.
      reader.cursor += eventSize * count;
    }
  }
}

void Sequencer::start() {
  // The events stay loaded; the tick and every read index return to 0, so playback restarts from
  // the first event.
  playing.store(true, std::memory_order_relaxed);
  currentTick = 0;
  for (auto& kind : readIndex) kind.fill(0);
}

void Sequencer::stop() {
  playing.store(false, std::memory_order_relaxed);
}

void Sequencer::skipTo(int64_t tick) {
  // The read indices are left as they are. Moving back does not replay events already read, and
  // moving forward leaves the skipped events due.
  currentTick = tick;
}

int64_t Sequencer::nextDueTick() const {
  int64_t next = std::numeric_limits<int64_t>::max();
  for (const EventKind kind : eventKinds) {
    for (int t = 0; t < trackCount; ++t) {
      const int32_t index = readIndex[streamIndex(kind)][t];
      if (index >= eventCount[streamIndex(kind)][t]) continue;
      // A head that is already late reports the current tick. For example, a head at tick 10 with
      // the current tick at 25 gives 25.
      next = std::min<int64_t>(next, std::max<int64_t>(event(kind, t, index).tick, currentTick));
    }
  }
  return next;
}

// Tracks in order; within a track parameter changes, then note-offs, then
// note-ons; within a stream in stored order. Only the 48 heads are examined.
bool Sequencer::nextDueEvent(DueEvent& out) {
  if (!playing.load(std::memory_order_relaxed)) return false;
  for (int t = 0; t < trackCount; ++t) {
    for (const EventKind kind : {EventKind::ParamChange, EventKind::NoteOff, EventKind::NoteOn}) {
      const int k = streamIndex(kind);
      const int32_t index = readIndex[k][t];
      // The read index starts at 0 and only grows, so a negative count also skips the stream here.
      if (eventCount[k][t] == 0 || index >= eventCount[k][t]) continue;
      const SongEvent& head = event(kind, t, index);
      // Only the head of each stream is tested. A stored event with an earlier tick than the head
      // waits until the head falls due.
      if (head.tick > currentTick) continue;
      out.kind = kind;
      out.tick = currentTick;
      out.eventTick = head.tick;
      out.track = t;
      out.data0 = head.data0;
      out.data1 = head.data1;
      // Only one event is consumed per call; the caller calls again for the next one.
      readIndex[k][t] = index + 1;
      return true;
    }
  }
  return false;
}

}  // namespace tickwave
