// Fills a channel's sixteen band-limited wavetables from its waveform and weights: the plain form.
#pragma once

#include <cstdint>

#include "core/wavetable_layout.h"

namespace tickwave::reference {

// Table k (four periods of L(k) samples) is the weighted sum of the four basic
// shapes of the waveform, t = toSingle(t + weight(h) * 0.125 * shape(h)) from
// h = 1 to 4, flushed; every waveform other than Sine, Saw and Pulse gives
// all-zero tables.
void buildWavetables(float* const tables[16], const int32_t lengths[16], Waveform waveform,
                     const float weights[4]);

}  // namespace tickwave::reference
