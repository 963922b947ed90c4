// Per-track event counts and tick ranges of a checked song image, and its length.
#include "tools/song_summary.h"

#include <algorithm>
#include <cmath>

#include "song/song_image_layout.h"
#include "synth/engine_block.h"

namespace tickwave {

namespace {

int32_t read32(const uint8_t* b) {
  return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
}

}  // namespace

int64_t SongSummary::framesWithTail(double tailSeconds) const {
  const int64_t songFrames = hasEvents ? int64_t{lastTick} * blockFrames : 0;
  return std::max<int64_t>(0, songFrames) + std::llround(tailSeconds * sampleRate);
}

SongSummary summarizeSong(const std::vector<uint8_t>& image) {
  SongSummary summary;
  size_t offset = planesOffset;
  for (int t = 0; t < trackCount; ++t) {
    TrackSummary& track = summary.tracks[t];
    for (int kind = 0; kind < eventKindCount; ++kind) {
      const int32_t n = read32(&image[countsOffset + 4 * (kind * trackCount + t)]);
      track.counts[kind] = n;
      if (n <= 0) continue;
      // Plane 4 + b holds byte b of every event's tick.
      for (int32_t k = 0; k < n; ++k) {
        uint32_t tick = 0;
        for (int b = 0; b < 4; ++b) tick |= uint32_t{image[offset + (4 + b) * n + k]} << (8 * b);
        const auto value = static_cast<int32_t>(tick);
        track.firstTick = track.hasEvents ? std::min(track.firstTick, value) : value;
        track.lastTick = track.hasEvents ? std::max(track.lastTick, value) : value;
        track.hasEvents = true;
      }
      offset += eventSize * n;
    }
    if (track.hasEvents) {
      summary.lastTick =
          summary.hasEvents ? std::max(summary.lastTick, track.lastTick) : track.lastTick;
      summary.hasEvents = true;
    }
  }
  return summary;
}

}  // namespace tickwave
