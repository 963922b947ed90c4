// The layout of a channel's sixteen band-limited wavetables, and the waveform byte's kinds.
#pragma once

#include <cstdint>

namespace tickwave {

// A channel's wavetables: sixteen, table k at base frequency 55 * 2^k Hz.
inline constexpr int tableCount = 16;
// Floats in all sixteen wavetables: four periods of 801 + 400 + ... + 1 samples.
inline constexpr int wavetableStorage = 4 * 1'598;

// The waveform byte: any other value builds silent tables.
enum class Waveform : int32_t { Sine = 0, Saw = 1, Pulse = 2 };

}  // namespace tickwave
