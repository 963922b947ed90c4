// The one rule for when an event off the 64-frame grid is heard, shared by the plugin and the
// MIDI importer.
#pragma once

#include <cstdint>

#include "core/engine_block.h"

namespace tickwave {

// The engine block (a song's tick) at which an event at frame (44,100 Hz,
// counted from the song's start, or from the plugin's grid origin) takes
// effect: the first block that starts at or after the frame,
// ceil(frame / 64). The rule is causal: a live event can never be heard
// before it arrives. The plugin plays MIDI by it and `tickwave import` places a
// file's events by it (at the frame nearest their time), so a file played
// through the plugin at 44,100 Hz and its imported song give the same samples.
inline int64_t eventBlock(int64_t frame) {
  return frame >= 0 ? (frame + blockFrames - 1) / blockFrames : -(-frame / blockFrames);
}

}  // namespace tickwave
