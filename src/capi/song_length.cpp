// A loaded song's length: the frame of its last event.
#include "capi/song_length.h"

#include <algorithm>

#include "core/engine_block.h"

namespace tickwave {

int64_t songLength(const Sequencer& sequencer) {
  int64_t lastTick = 0;
  // Indexed by stream: kind k is eventKinds[k].
  for (int kind = 0; kind < eventKindCount; ++kind) {
    for (int track = 0; track < trackCount; ++track) {
      for (int32_t i = 0; i < sequencer.eventCount[kind][track]; ++i)
        lastTick = std::max<int64_t>(lastTick, sequencer.event(eventKinds[kind], track, i).tick);
    }
  }
  return lastTick * blockFrames;
}

}  // namespace tickwave
