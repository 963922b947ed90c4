// Second-order recursive filter section, low-pass or high-pass: the plain form.
#include "reference/biquad.h"

#include <cmath>

#include "core/engine_block.h"
#include "core/engine_limits.h"
#include "core/flush_denormal.h"
#include "core/numbers.h"

namespace tickwave::reference {

void Biquad::setFrequency(float hz) {
  frequency = hz;
  // The bilinear design is sound only between 0 Hz and half the sample rate. The
  // engine designs from the frequency held to 1 Hz (low-pass) or 0 Hz (high-pass)
  // and 22,000 Hz, so a negative envelope output or a high-pass byte of 88 and
  // above cannot make a section unstable; a NaN frequency designs at 22,000 Hz.
  const double held =
      std::fmax(std::fmin(static_cast<double>(hz), designFrequencyLimit), lowPass ? 1.0 : 0.0);
  const double r = damping;
  const double a = std::tan(static_cast<double>(pi) * held / sampleRate);  // w = pi f / 44,100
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

float Biquad::processSample(float x) {
  // s = b0 x + b1 x1 + b2 x2; y = s - (a1 y1 + a2 y2); each rounded to single.
  const float s = toSingle(static_cast<double>(b0) * x + static_cast<double>(b1) * x1 +
                           static_cast<double>(b2) * x2);
  const float y = toSingle(s - (static_cast<double>(a1) * y1 + static_cast<double>(a2) * y2));
  y2 = flushDenormal(y1);
  y1 = flushDenormal(y);
  x2 = flushDenormal(x1);
  x1 = flushDenormal(x);
  return y;
}

void Biquad::clear() {
  b0 = b1 = b2 = a1 = a2 = 0;
  x1 = x2 = y1 = y2 = 0;
  setFrequency(frequency);
}

}  // namespace tickwave::reference
