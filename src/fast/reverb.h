// Mono reverberator's state: eight damped feedback combs in parallel, four allpasses in series.
#pragma once

#include <array>
#include <cstdint>

#include "fast/delay_line.h"

namespace tickwave {

// The longest reverb line is comb 7 at 1,616 samples.
inline constexpr int32_t reverbLineCapacity = 1'616;

struct Reverb {
  using Line = DelayLine<reverbLineCapacity>;
  std::array<Line, 4> allpasses;
  std::array<Line, 8> combs;

  Reverb() { tune(); }
  void tune();
};

}  // namespace tickwave
