// A channel's echo line and its clamp: a feedback comb on the panned signal.
#pragma once

#include "core/engine_limits.h"
#include "fast/delay_line.h"

namespace tickwave {

using EchoLine = DelayLine<echoCapacity>;

// The line's clamp, written as the comparisons themselves so that it compiles
// to min and max instructions: a NaN passes through, as from std::clamp.
inline double clampEcho(double fed) {
  const double low = fed < -echoLimit ? -echoLimit : fed;
  return echoLimit < low ? echoLimit : low;
}

}  // namespace tickwave
