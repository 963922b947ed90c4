// A loaded song's length: the frame of its last event.
#pragma once

#include <cstdint>

#include "song/sequencer.h"

namespace tickwave {

// Frames from the first tick to the tick of the song's last event (64 frames a tick); 0 for a
// song without events.
int64_t songLength(const Sequencer& sequencer);

}  // namespace tickwave
