// crSin: the fast sine where its result rounds the same way across its error
// bound, the accurate path elsewhere (Ziv's strategy).
#include "maths/cr_sin.h"

#include "maths/fast_sine.h"

namespace tickwave {

double crSin(double x) {
  const double magnitude = x < 0 ? -x : x;
  // Below 2^-26, x - x^3/6 < sin x < x lies within half an ulp of x (also just
  // below a power of two, where the spacing halves): sin x rounds to x.
  if (magnitude < 0x1p-26) return x;
  if (!(magnitude < maths::fastSineLimit)) return crSinAccurate(x);  // also infinities, NaN
  const maths::TableAngle a = maths::tableAngle(magnitude);
  if (!a.usable) return crSinAccurate(x);
  const maths::DoubleDouble s = maths::fastSine(a);
  const double err = maths::fastSineError * (s.high < 0 ? -s.high : s.high);
  const double left = s.high + (s.low - err);
  const double right = s.high + (s.low + err);
  if (left != right) return crSinAccurate(x);
  return x < 0 ? -left : left;
}

}  // namespace tickwave
