// The fast sine and cosine in double-double.
#include "maths/fast_sine.h"

#include <cstddef>
#include <cstdint>

#include "maths/sine_table.h"

namespace tickwave::maths {

namespace {

// pi/2 = halfPi1 + halfPi2 + halfPi3 + (below 2^-112): the first two with 29
// significant bits, so k halfPi1 and k halfPi2 are exact for k below 2^24.
constexpr double halfPi1 = 0x1.921fb54p+0;
constexpr double halfPi2 = 0x1.10b4611p-30;
constexpr double halfPi3 = 0x1.4c4c6628b80dcp-59;
constexpr double twoOverPi = 0x1.45f306dc9c883p-1;

DoubleDouble negated(DoubleDouble a) {
  return {-a.high, -a.low};
}

// f(a + u) = A + B u + A (cos u - 1) + B (sin u - u) with (A, B) = (sin a, cos a)
// for the sine or (cos a, -sin a) for the cosine, |u| <= 1/128 + 2^-28.
DoubleDouble evaluate(DoubleDouble a, DoubleDouble b, DoubleDouble u) {
  const double u2 = u.high * u.high;
  // cos u - 1 to u^8 (next term 2^-92) and sin u - u to u^7 (next 2^-81 of u).
  const double cosMinus1 =
      -(u.high * u.low) + u2 * (-0.5 + u2 * (1.0 / 24 + u2 * (-1.0 / 720 + u2 * (1.0 / 40320))));
  const double sinMinusU = u.high * u2 * (-1.0 / 6 + u2 * (1.0 / 120 + u2 * (-1.0 / 5040)));
  const DoubleDouble p = twoProduct(b.high, u.high);
  const double correction =
      b.high * u.low + b.low * u.high + a.high * cosMinus1 + b.high * sinMinusU;
  const DoubleDouble s = twoSum(a.high, p.high);
  return {s.high, s.low + p.low + a.low + correction};
}

// sin and cos of index/64, the sign of index included.
SineTableEntry entryAt(int index) {
  const SineTableEntry& e = sineTable()[static_cast<std::size_t>(index < 0 ? -index : index)];
  return index < 0 ? SineTableEntry{negated(e.sine), e.cosine} : e;
}

DoubleDouble sineOfRemainder(const TableAngle& a) {
  const SineTableEntry e = entryAt(a.index);
  return evaluate(e.sine, e.cosine, a.u);
}

DoubleDouble cosineOfRemainder(const TableAngle& a) {
  const SineTableEntry e = entryAt(a.index);
  return evaluate(e.cosine, negated(e.sine), a.u);
}

}  // namespace

// k = x 2/pi rounded (possibly one off, which leaves |r| <= pi/4 + 2^-28);
// t = x - k halfPi1 is exact (both lie on the grid of x's last place or of
// 2^-28, and |t| < 1); so is t - k halfPi2 as a pair; k halfPi3 and the rest
// carry the 2^-84 error. Then u = r - index/64 is exact: both lie on the grid
// of r's last place.
TableAngle tableAngle(double x) {
  const auto k = static_cast<int64_t>(x * twoOverPi + 0.5);
  const auto kd = static_cast<double>(k);
  const double t = x - kd * halfPi1;
  const DoubleDouble s = twoSum(t, -(kd * halfPi2));
  const DoubleDouble r = fastTwoSum(s.high, s.low - kd * halfPi3);
  const bool usable = k == 0 || !(r.high < 0x1p-20 && r.high > -0x1p-20);
  const int index = static_cast<int>(r.high * sineTableSteps + (r.high < 0 ? -0.5 : 0.5));
  const DoubleDouble u{r.high - static_cast<double>(index) / sineTableSteps, r.low};
  return {usable, static_cast<int>(k & 3), index, u};
}

DoubleDouble fastSine(const TableAngle& a) {
  switch (a.quadrant) {
    case 0:
      return sineOfRemainder(a);
    case 1:
      return cosineOfRemainder(a);
    case 2:
      return negated(sineOfRemainder(a));
    default:
      return negated(cosineOfRemainder(a));
  }
}

DoubleDouble fastCosine(const TableAngle& a) {
  return fastSine({a.usable, (a.quadrant + 1) & 3, a.index, a.u});
}

}  // namespace tickwave::maths
