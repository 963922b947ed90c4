// Fills a channel's sixteen band-limited wavetables from its waveform and weights.
#pragma once

#include <cstdint>

#include "core/wavetable_layout.h"

namespace tickwave {

// Table k holds four periods of L(k) samples at base frequency 55 * 2^k Hz; every
// kind other than Sine, Saw and Pulse gives all-zero tables.
void buildWavetables(float* const tables[16], const int32_t lengths[16], Waveform waveform,
                     const float weights[4]);

}  // namespace tickwave
