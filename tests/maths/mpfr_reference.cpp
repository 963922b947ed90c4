// MPFR at 53 bits with the double's exponent range, so that results round as a
// double does, subnormals included.
#include "maths/mpfr_reference.h"

#include <mpfr.h>

namespace tickwave::testing {

namespace {

// Double's exponent range for MPFR (its exponents count from 0.5, not 1).
struct DoubleRange {
  DoubleRange() {
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
  }
};

template <typename Op>
double rounded(Op op) {
  static const DoubleRange range;
  mpfr_t y;
  mpfr_init2(y, 53);
  const int inexact = op(y);
  mpfr_subnormalize(y, inexact, MPFR_RNDN);
  const double d = mpfr_get_d(y, MPFR_RNDN);
  mpfr_clear(y);
  return d;
}

}  // namespace

double mpfrSin(double x) {
  return rounded([x](mpfr_t y) {
    mpfr_t a;
    mpfr_init2(a, 53);
    mpfr_set_d(a, x, MPFR_RNDN);
    const int t = mpfr_sin(y, a, MPFR_RNDN);
    mpfr_clear(a);
    return t;
  });
}

double mpfrTan(double x) {
  return rounded([x](mpfr_t y) {
    mpfr_t a;
    mpfr_init2(a, 53);
    mpfr_set_d(a, x, MPFR_RNDN);
    const int t = mpfr_tan(y, a, MPFR_RNDN);
    mpfr_clear(a);
    return t;
  });
}

double mpfrExp2(double x) {
  return rounded([x](mpfr_t y) {
    mpfr_t a;
    mpfr_init2(a, 53);
    mpfr_set_d(a, x, MPFR_RNDN);
    const int t = mpfr_exp2(y, a, MPFR_RNDN);
    mpfr_clear(a);
    return t;
  });
}

double mpfrPow(double base, int n) {
  return rounded([base, n](mpfr_t y) {
    mpfr_t a;
    mpfr_init2(a, 53);
    mpfr_set_d(a, base, MPFR_RNDN);
    const int t = mpfr_pow_si(y, a, n, MPFR_RNDN);
    mpfr_clear(a);
    return t;
  });
}

double midpointDistance(MathsFunction f, double x) {
  mpfr_t a;
  mpfr_t y;
  mpfr_t scaled;
  mpfr_init2(a, 53);
  mpfr_init2(y, 200);
  mpfr_init2(scaled, 200);
  mpfr_set_d(a, x, MPFR_RNDN);
  if (f == MathsFunction::Sin) mpfr_sin(y, a, MPFR_RNDN);
  if (f == MathsFunction::Tan) mpfr_tan(y, a, MPFR_RNDN);
  if (f == MathsFunction::Exp2) mpfr_exp2(y, a, MPFR_RNDN);
  // y = m 2^(e - 53) with m in [2^52, 2^53): the fraction of m is the place
  // within one ulp; its distance from 1/2 is the distance to the midpoint.
  const mpfr_exp_t e = mpfr_get_exp(y);
  mpfr_abs(scaled, y, MPFR_RNDN);
  mpfr_mul_2si(scaled, scaled, 53 - e, MPFR_RNDN);
  mpfr_frac(scaled, scaled, MPFR_RNDN);
  const double fraction = mpfr_get_d(scaled, MPFR_RNDN);
  mpfr_clears(a, y, scaled, static_cast<mpfr_ptr>(nullptr));
  return fraction > 0.5 ? fraction - 0.5 : 0.5 - fraction;
}

}  // namespace tickwave::testing
