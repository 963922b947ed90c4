// The no-LFO skip of the envelopes' LFO.
#include "fast/envelope_lfo.h"

#include <cmath>

#include "core/numbers.h"

namespace tickwave {

// Gives the tick's output without a sine when the depth is +0 and the phase finite: level times
// scale, with the level plus +0 first if unipolar; it declines a bipolar product of -0, whose sign
// the sine would set.
bool lfoSineSkip(const EnvelopeLfo& env, float& output) {
  if (env.lfoDepth != 0 || std::signbit(env.lfoDepth) || !std::isfinite(env.lfoPhase)) return false;
  if (env.unipolar) {
    output = toSingle((0.0 + env.level) * env.scale);
    return true;
  }
  const double held = static_cast<double>(env.level) * env.scale;
  if (held == 0 && std::signbit(held)) return false;
  output = toSingle(held);
  return true;
}

}  // namespace tickwave
