// Second-order recursive filter section, low-pass or high-pass: the plain form.
#include "reference/biquad.h"

#include "core/biquad_design.h"
#include "core/flush_denormal.h"
#include "core/numbers.h"

namespace tickwave::reference {

void Biquad::setFrequency(float hz) {
  frequency = hz;
  designBiquad(*this, hz);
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
