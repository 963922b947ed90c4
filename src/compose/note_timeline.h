// The note timeline: every event the engine delivers, when, for visuals synced to the music.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "song/song_event.h"
#include "songtext/song_timing.h"

namespace tickwave {

struct DeliveredEvent {
  EventKind kind = EventKind::NoteOn;
  int64_t block = 0;    // the block (tick) in which the engine delivers it
  int32_t tick = 0;     // the tick stored with it (before a later one it waits: block > tick)
  int32_t channel = 0;  // 0 to 15
  uint8_t data0 = 0;    // note, or parameter index
  uint8_t data1 = 0;    // velocity byte, or parameter value
};

// Every event of a checked song image in the order the engine delivers them,
// from the first block to the last event's.
std::vector<DeliveredEvent> deliveredEvents(const std::vector<uint8_t>& image);

// One line per event under a header line: kind,block,tick,seconds,bar,channel,note,value.
void writeTimelineCsv(std::ostream& out, const std::vector<DeliveredEvent>& events,
                      const SongTiming& timing);
// An array of objects with the same fields.
void writeTimelineJson(std::ostream& out, const std::vector<DeliveredEvent>& events,
                       const SongTiming& timing);

}  // namespace tickwave
