// Second-order recursive filter section, low-pass or high-pass.
#include "fast/biquad.h"

#include <cmath>
#include <limits>

#include "core/engine_block.h"
#include "core/flush_denormal.h"
#include "core/numbers.h"

namespace tickwave {

void Biquad::setFrequency(float hz) {
  frequency = hz;
  if (designMemoHolds(hz)) return;
  design(hz);
}

void Biquad::design(float hz) {
  designedFrequency = hz;
  designedDamping = damping;
  designedLowPass = lowPass;
  const double r = damping;
  const double w = static_cast<double>(pi) * designFrequency(hz, lowPass != 0) / sampleRate;
  const double a = std::tan(w);
  if (lowPass) {
    const double k = toSingle(1 / a);
    const double c = toSingle(1 / (1 + r * k + k * k));
    b0 = toSingle(c);
    b1 = toSingle(2 * c);
    b2 = toSingle(c);
    a1 = toSingle(2 * c * (1 - k * k));
    a2 = toSingle(c * (1 - r * k + k * k));
  } else {
    const double t = toSingle(a);
    const double c = toSingle(1 / (1 + r * t + t * t));
    b0 = toSingle(c);
    b1 = toSingle(-2 * c);
    b2 = toSingle(c);
    a1 = toSingle(2 * c * (t * t - 1));
    a2 = toSingle(c * (1 - r * t + t * t));
  }
  b0 = flushDenormal(b0);
  b1 = flushDenormal(b1);
  b2 = flushDenormal(b2);
  a1 = flushDenormal(a1);
  a2 = flushDenormal(a2);
}

void Biquad::clear() {
  b0 = b1 = b2 = a1 = a2 = 0;
  x1 = x2 = y1 = y2 = 0;
  designedFrequency = std::numeric_limits<float>::quiet_NaN();
  setFrequency(frequency);
}

}  // namespace tickwave
