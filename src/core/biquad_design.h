// The bilinear design of a second-order low-pass or high-pass section: the one
// statement of its coefficients for both engines' Biquad.
#pragma once

#include <cmath>

#include "core/engine_block.h"
#include "core/engine_limits.h"
#include "core/flush_denormal.h"
#include "core/numbers.h"

namespace tickwave {

// Sets section's b0, b1, b2, a1 and a2 for a cut-off of hz (held by
// designFrequency), section.damping (r) and section.lowPass; w = pi f / 44,100.
template <class Section>
void designBiquad(Section& section, float hz) {
  const double r = section.damping;
  const double w = static_cast<double>(pi) * designFrequency(hz, section.lowPass != 0) / sampleRate;
  const double a = std::tan(w);
  float b0, b1, b2, a1, a2;
  if (section.lowPass) {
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
  section.b0 = flushDenormal(b0);
  section.b1 = flushDenormal(b1);
  section.b2 = flushDenormal(b2);
  section.a1 = flushDenormal(a1);
  section.a2 = flushDenormal(a2);
}

}  // namespace tickwave
