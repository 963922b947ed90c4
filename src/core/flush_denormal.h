// Rounds a single-precision value onto the grid of 2^-126 so no subnormal survives.
#pragma once

namespace tickwave {

// 2^-103: its unit in the last place is 2^-126, the smallest normal value, so
// adding and removing it again snaps x to a multiple of 2^-126. Magnitudes up
// to 2^-127 become exactly 0. Both operations are rounded to single precision.
inline float flushDenormal(float x) {
  constexpr float bias = 0x1p-103f;
  const float biased = x + bias;
  return biased - bias;
}

// flushDenormal in every lane of a vector of floats, in place (a reference: no
// vector crosses a call by value).
template <class Floats>
void flushDenormalLanes(Floats& v) {
  constexpr float bias = 0x1p-103f;
  v = (v + bias) - bias;
}

}  // namespace tickwave
