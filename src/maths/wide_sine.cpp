// The Taylor series of sine and cosine after reduction by quarter turns.
#include "maths/wide_sine.h"

#include "maths/cr_sin.h"
#include "maths/quarter_turns.h"

namespace tickwave::maths {

namespace {

// first - first r^2/(k (k + 1)) + ..., the series of sine (k = 2) or cosine (k = 1).
WideFloat alternatingSeries(WideFloat first, WideFloat r, uint64_t k) {
  const WideFloat square = r * r;
  WideFloat sum = first;
  WideFloat term = first;
  for (;; k += 2) {
    term = negated(dividedBy(term * square, k * (k + 1)));
    if (term.significand == 0 || term.exponent < first.exponent - 130) return sum;
    sum = sum + term;
  }
}

}  // namespace

WideFloat wideSineOfReduced(WideFloat r) {
  return alternatingSeries(r, r, 2);
}

WideFloat wideCosineOfReduced(WideFloat r) {
  return alternatingSeries(wideOf(1.0), r, 1);
}

WideFloat wideSine(double x) {
  const QuarterTurns q = quarterTurns(x);
  const WideFloat value =
      (q.quadrant & 1) != 0 ? wideCosineOfReduced(q.remainder) : wideSineOfReduced(q.remainder);
  return (q.quadrant & 2) != 0 ? negated(value) : value;
}

}  // namespace tickwave::maths

namespace tickwave {

double crSinAccurate(double x) {
  if (x - x != 0) return x - x;  // NaN for infinities and NaN
  if (x == 0) return x;          // the zero's sign kept
  return maths::nearestDouble(maths::wideSine(x));
}

}  // namespace tickwave
