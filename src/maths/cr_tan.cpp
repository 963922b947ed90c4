// tan x in two paths (Ziv's strategy). The fast one: the fast sine and cosine
// divided in double-double, relative error below 2^-59 (twice the fast sine's
// bound and 2^-100 for the quotient). The accurate one, where the fast result
// could round either way: sin r / cos r, or -cos r / sin r an odd number of
// quarter turns on, in 128-bit arithmetic, relative error below 2^-118 (2^-122
// for each series, 2^-124 for the reciprocal, 2^-127 for the product).
#include "maths/cr_tan.h"

#include "maths/fast_sine.h"
#include "maths/quarter_turns.h"
#include "maths/wide_sine.h"

namespace tickwave {

namespace {

constexpr double fastError = 0x1p-59;

struct Rounded {
  bool certain;
  double value;
};

// tan x for 2^-27 <= x < 2^24.
Rounded fastTan(double x) {
  const maths::TableAngle a = maths::tableAngle(x);
  if (!a.usable) return {false, 0};
  // Normalised, so that each low part is below half an ulp of its high part.
  const maths::DoubleDouble s0 = maths::fastSine(a);
  const maths::DoubleDouble c0 = maths::fastCosine(a);
  const maths::DoubleDouble s = maths::fastTwoSum(s0.high, s0.low);
  const maths::DoubleDouble c = maths::fastTwoSum(c0.high, c0.low);
  // q = s / c: the quotient of the high parts, then the remainder's share.
  const double q = s.high / c.high;
  const maths::DoubleDouble p = maths::twoProduct(q, c.high);
  const double low = ((s.high - p.high) - p.low + s.low - q * c.low) / c.high;
  const double err = fastError * (q < 0 ? -q : q);
  const double left = q + (low - err);
  const double right = q + (low + err);
  return {left == right, left};
}

}  // namespace

maths::WideFloat maths::wideTan(double x) {
  const QuarterTurns q = quarterTurns(x);
  const WideFloat sine = wideSineOfReduced(q.remainder);
  const WideFloat cosine = wideCosineOfReduced(q.remainder);
  if ((q.quadrant & 1) != 0) return negated(cosine * reciprocal(sine));
  return sine * reciprocal(cosine);
}

double crTan(double x) {
  const double magnitude = x < 0 ? -x : x;
  // Below 2^-27, x < tan x < x + x^3/2 lies within half an ulp of x.
  if (magnitude < 0x1p-27) return x;
  if (x - x != 0) return x - x;  // NaN for infinities and NaN
  if (magnitude < maths::fastSineLimit) {
    const Rounded fast = fastTan(magnitude);
    if (fast.certain) return x < 0 ? -fast.value : fast.value;
  }
  return maths::nearestDouble(maths::wideTan(x));
}

}  // namespace tickwave
