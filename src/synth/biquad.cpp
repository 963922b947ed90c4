// Second-order recursive filter section, low-pass or high-pass.
#include "synth/biquad.h"

#include <cmath>
#include <limits>

#include "synth/engine_block.h"
#include "synth/flush_denormal.h"
#include "synth/numbers.h"

namespace tickwave {

// Skips the redesign when the frequency, damping and type all match the last design; a NaN in
// designedFrequency never compares equal, so that case always redesigns.
void Biquad::setFrequency(float hz) {
  frequency = hz;
  // The coefficients depend only on the frequency, the damping and the type.
  if (hz == designedFrequency && damping == designedDamping && lowPass == designedLowPass) return;
  designedFrequency = hz;
  designedDamping = damping;
  designedLowPass = lowPass;
  const double r = damping;
  const double w = static_cast<double>(pi) * designFrequency(hz, lowPass != 0) / sampleRate;
  const double a = std::tan(w);
  if (lowPass) {
    const double k = toSingle(1 / a);
    // With a = 1 and r = 1.4: k = 1 and c = 1/3.4 ≈ 0.294, so b0 ≈ 0.294, b1 ≈ 0.588, a1 = 0 and
    // a2 ≈ 0.176.
    const double c = toSingle(1 / (1 + r * k + k * k));
    b0 = toSingle(c);
    b1 = toSingle(2 * c);
    b2 = toSingle(c);
    a1 = toSingle(2 * c * (1 - k * k));
    a2 = toSingle(c * (1 - r * k + k * k));
  } else {
    // The high-pass form uses tan(w) itself where the low-pass form uses its reciprocal.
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

float Biquad::processSample(float x) {
  // The feed-forward sum is rounded to single before the feedback terms are subtracted.
  const float s = toSingle(static_cast<double>(b0) * x + static_cast<double>(b1) * x1 +
                           static_cast<double>(b2) * x2);
  const float y = toSingle(s - (static_cast<double>(a1) * y1 + static_cast<double>(a2) * y2));
  // y2 and x2 take the old y1 and x1 before those are overwritten.
  y2 = flushDenormal(y1);
  y1 = flushDenormal(y);
  x2 = flushDenormal(x1);
  x1 = flushDenormal(x);
  return y;  // not flushed: the caller decides
}

void Biquad::clear() {
  b0 = b1 = b2 = a1 = a2 = 0;
  x1 = x2 = y1 = y2 = 0;
  // Forces setFrequency past its early return, so the coefficients zeroed above are designed
  // again.
  designedFrequency = std::numeric_limits<float>::quiet_NaN();
  setFrequency(frequency);
}

}  // namespace tickwave
