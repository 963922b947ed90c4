// Second-order recursive filter section, low-pass or high-pass: the plain form.
#pragma once

#include <cstdint>

namespace tickwave::reference {

struct Biquad {
  float damping = 1.4f;  // r: smaller gives a sharper resonance at the cut-off
  float frequency = 0;   // Hz, as last passed to setFrequency
  uint8_t lowPass = 1;   // nonzero: low-pass; zero: high-pass
  float b0 = 0, b1 = 0, b2 = 0;
  float a1 = 0, a2 = 0;  // subtracted
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;

  // Stores the frequency and recomputes the coefficients; the state stays.
  void setFrequency(float hz);
  // Returns y unflushed; the state is stored flushed.
  float processSample(float x);
  // Zeroes the state and coefficients, then recomputes them from the stored frequency.
  void clear();
};

}  // namespace tickwave::reference
