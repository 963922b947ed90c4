// One stored event of a track, and the form in which the sequencer delivers it.
#pragma once

#include <cstdint>

namespace tickwave {

// The 8-byte stored form; byte j is plane j of the song image.
struct SongEvent {
  uint8_t data0 = 0;  // note number, or parameter index
  uint8_t data1 = 0;  // parameter value; unread for note events
  uint8_t reserved[2] = {0, 0};
  int32_t tick = 0;  // block at which the event falls due
};
static_assert(sizeof(SongEvent) == 8);

enum class EventKind : uint8_t { NoteOn = 1, NoteOff = 2, ParamChange = 3 };
inline constexpr EventKind eventKinds[] = {EventKind::NoteOn, EventKind::NoteOff,
                                           EventKind::ParamChange};

// Where a kind's streams stand in the image and in per-kind tables: 0 to 2.
constexpr int streamIndex(EventKind kind) {
  return static_cast<int>(kind) - 1;
}

struct DueEvent {
  EventKind kind = EventKind::NoteOn;
  int64_t tick = 0;       // the tick at which it was delivered
  int32_t eventTick = 0;  // its own, as stored (before tick when it came late)
  int32_t track = 0;
  uint8_t data0 = 0;
  uint8_t data1 = 0;
};

}  // namespace tickwave
