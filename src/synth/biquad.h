// Second-order recursive filter section, low-pass or high-pass.
#pragma once

#include <cstdint>

namespace tickwave {

struct Biquad {
  float damping = 1.4f;  // r: smaller gives a sharper resonance at the cut-off
  float frequency = 0;   // Hz, as last passed to setFrequency
  uint8_t lowPass = 1;   // nonzero: low-pass formulas; zero: high-pass
  float b0 = 0;
  float b1 = 0;
  float b2 = 0;
  float a1 = 0;  // subtracted
  float a2 = 0;  // subtracted
  float x1 = 0;
  float x2 = 0;
  float y1 = 0;
  float y2 = 0;

  // Stores the frequency and recomputes the coefficients; the state stays.
  void setFrequency(float hz);
  float processSample(float x);
  // True when all four state values are 0: a silent input then gives exactly 0
  // out and leaves the state at 0, so the step can be skipped.
  bool atRest() const { return x1 == 0 && x2 == 0 && y1 == 0 && y2 == 0; }
  // Zeroes state and coefficients, then recomputes them from the stored frequency.
  void clear();
};

}  // namespace tickwave
