// Constants and roundings shared by the engine's formulas.
#pragma once

#include <cstdint>

namespace tickwave {

// Every formula that uses pi uses its single-precision value.
inline constexpr float pi = 3.1415927f;

// Samples in one step of the voices' step gate: the single-precision 2583.98.
inline constexpr float samplesPerStep = 2583.98f;

// Engine units per unit of an oscillator's amplitude times its table value (a
// double: the product is formed in double).
inline constexpr double oscillatorGain = 0.00025;

// The reverb bus is scaled by this on its way into each reverberator.
inline constexpr double reverbInputGain = 0.015;

// The noise generator's state is multiplied by this (modulo 2^32) for each draw.
inline constexpr uint32_t noiseMultiplier = 16'807;

// Products and sums inside one formula are formed in double precision and the
// result is stored in single precision: this names that final rounding.
inline float toSingle(double x) {
  return static_cast<float>(x);
}

}  // namespace tickwave
