// Second-order recursive filter section, low-pass or high-pass.
#include "fast/biquad.h"

#include <cmath>
#include <limits>

#include "core/biquad_design.h"
#include "core/flush_denormal.h"
#include "core/numbers.h"

namespace tickwave {

void Biquad::setFrequency(float hz) {
  frequency = hz;
  if (designMemoHolds(hz)) return;
  design(hz);
}

void Biquad::design(float hz) {
  // Recorded first, so the next setFrequency compares against the design that these coefficients
  // came from.
  designedFrequency = hz;
  designedDamping = damping;
  designedLowPass = lowPass;
  designBiquad(*this, hz);
}

void Biquad::clear() {
  b0 = b1 = b2 = a1 = a2 = 0;
  x1 = x2 = y1 = y2 = 0;
  // NaN never compares equal, so the memo fails and setFrequency redesigns the zeroed coefficients
  // instead of keeping them.
  designedFrequency = std::numeric_limits<float>::quiet_NaN();
  setFrequency(frequency);
}

}  // namespace tickwave
