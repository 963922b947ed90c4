// One stream of a track's events (note on, note off or parameter change) as the image stores it.
#pragma once

#include <cstdint>
#include <vector>

#include "song/song_event.h"

namespace tickwave {

// The three streams of a track, in the order the image stores them.
inline constexpr int noteOnStream = 0;
inline constexpr int noteOffStream = 1;
inline constexpr int paramStream = 2;

// All eight bytes equal.
inline bool sameEvent(const SongEvent& a, const SongEvent& b) {
  return a.data0 == b.data0 && a.data1 == b.data1 && a.reserved[0] == b.reserved[0] &&
         a.reserved[1] == b.reserved[1] && a.tick == b.tick;
}

struct EventStream {
  std::vector<SongEvent> events;  // in stored order, which need not be tick order
  // The count an empty stream stores: 0, or a negative value, which the loader
  // also reads as an empty stream. Kept so that an image comes back to the byte.
  int32_t emptyCount = 0;

  int32_t storedCount() const {
    return events.empty() ? emptyCount : static_cast<int32_t>(events.size());
  }

  bool operator==(const EventStream& other) const {
    if (events.size() != other.events.size() || storedCount() != other.storedCount()) return false;
    for (size_t i = 0; i < events.size(); ++i) {
      if (!sameEvent(events[i], other.events[i])) return false;
    }
    return true;
  }
};

}  // namespace tickwave
