// Per-track event counts and tick ranges of a checked song image, and its length.
#include "tools/song_summary.h"

#include <algorithm>
#include <cmath>

#include "core/engine_block.h"
#include "song/song_image_bytes.h"

namespace tickwave {

// lastTick blocks converted to frames, plus the tail rounded to whole frames. For example,
// lastTick 100 and a 5 s tail give 100 * blockFrames + llround(5 * sampleRate). A song without
// events, or with a negative lastTick, gives the tail alone.
int64_t SongSummary::framesWithTail(double tailSeconds) const {
  const int64_t songFrames = hasEvents ? int64_t{lastTick} * blockFrames : 0;
  return std::max<int64_t>(0, songFrames) + std::llround(tailSeconds * sampleRate);
}

// Event arrays lie back to back from planesOffset, track by track and, within a track, kind by
// kind. offset advances by eventSize * count after each array, so these loops must follow that
// order. A count of zero or below is stored as read and adds no bytes.
SongSummary summarizeSong(const std::vector<uint8_t>& image) {
  SongSummary summary;
  size_t offset = planesOffset;
  for (int t = 0; t < trackCount; ++t) {
    TrackSummary& track = summary.tracks[t];
    for (int kind = 0; kind < eventKindCount; ++kind) {
      const int32_t n = imageEventCount(image.data() + countsOffset, kind, t);
      track.counts[kind] = n;
      if (n <= 0) continue;
      const auto count = static_cast<size_t>(n);
      for (size_t k = 0; k < count; ++k) {
        const int32_t value = imageEvent(image.data() + offset, count, k).tick;
        // The first event seen seeds both firstTick and lastTick; later events only widen the
        // range.
        track.firstTick = track.hasEvents ? std::min(track.firstTick, value) : value;
        track.lastTick = track.hasEvents ? std::max(track.lastTick, value) : value;
        track.hasEvents = true;
      }
      offset += eventSize * count;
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
