// Per-track event counts and tick ranges of a checked song image, and its length.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tickwave {

struct TrackSummary {
  std::array<int32_t, 3> counts{};  // note on, note off, parameter change, as stored
  bool hasEvents = false;
  int32_t firstTick = 0;
  int32_t lastTick = 0;
};

struct SongSummary {
  std::array<TrackSummary, 16> tracks;
  bool hasEvents = false;
  int32_t lastTick = 0;  // the latest tick of any event

  // Frames from the start to the last event, plus a tail in seconds.
  int64_t framesWithTail(double tailSeconds) const;
};

SongSummary summarizeSong(const std::vector<uint8_t>& image);

}  // namespace tickwave
