// The fast paths' sine and cosine in double-double, for 2^-26 <= |x| < 2^24:
// Cody and Waite's reduction, a table of sin and cos at multiples of 1/64 and
// short series. crSin and crTan round from these when the error bound allows.
#pragma once

#include "maths/exact_sums.h"

namespace tickwave::maths {

// Relative error bound of fastSine's and fastCosine's values, with room to
// spare: reduction 2^-84 absolute (below 2^-64 of a remainder of at least
// 2^-20), the low-order sums 2^-65, the series' rounding 2^-66 and truncation
// 2^-74, the table 2^-105.
inline constexpr double fastSineError = 0x1p-61;

// x = (4 n + quadrant) pi/2 + index/64 + u, |u| <= 1/128 + 2^-28.
struct TableAngle {
  bool usable;  // false where the remainder is below 2^-20 after a quarter turn or more
  int quadrant;
  int index;
  DoubleDouble u;
};

// For 2^-26 <= x < 2^24.
TableAngle tableAngle(double x);

// sin x and cos x as high + low, within fastSineError of their size.
DoubleDouble fastSine(const TableAngle& a);
DoubleDouble fastCosine(const TableAngle& a);

// The fast sine's argument range.
inline constexpr double fastSineLimit = 0x1p24;

}  // namespace tickwave::maths
