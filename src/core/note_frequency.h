// Note numbers to Hz.
#pragma once

#include <cmath>

namespace tickwave {

// 12 * log2(440) - 45: note 45 sounds at 440 Hz.
inline constexpr double noteOffset = 60.376316562295926;

// Frequency in Hz of a pitch in note numbers.
inline double noteFrequency(float pitch) {
  return std::exp2((pitch + noteOffset) / 12);
}

}  // namespace tickwave
