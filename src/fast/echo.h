// A channel's echo line and its clamp: a feedback comb on the panned signal.
#pragma once

#include "fast/delay_line.h"

namespace tickwave {

using EchoLine = DelayLine<echoCapacity>;

// A feedback byte above 127 gives a gain above 1, and such an echo grows without
// end. Its line is held to +-1e30 engine units (10^36 times full scale), so a
// runaway echo stays at full scale instead of overflowing to infinity and then
// poisoning the mix with NaN. No echo with a gain of 1 or less gets near it.
inline constexpr float echoLimit = 1e30f;

// The line's clamp, written as the comparisons themselves so that it compiles
// to min and max instructions: a NaN passes through, as from std::clamp.
inline double clampEcho(double fed) {
  const double low = fed < -echoLimit ? -echoLimit : fed;
  return echoLimit < low ? echoLimit : low;
}

}  // namespace tickwave
