// Argument reduction for sine, cosine and tangent: x = (4 n + quadrant) pi/2 + r.
#pragma once

#include "maths/wide_float.h"

namespace tickwave::maths {

struct QuarterTurns {
  int quadrant = 0;     // 0..3
  WideFloat remainder;  // r in radians, |r| <= pi/4
};

// For every finite x. x * 2/pi is formed as an integer product with 320 bits of
// 2/pi starting where its bits still matter for x (Payne and Hanek's method),
// so the fraction of a quarter turn is exact to 2^-190 or better; then r =
// fraction * pi/2 in 128 bits. Relative error of r below 2^-125 wherever
// |r| >= 2^-62, which every double's remainder is (the closest approach of a
// double to a multiple of pi/2 is about 2^-61).
QuarterTurns quarterTurns(double x);

}  // namespace tickwave::maths
