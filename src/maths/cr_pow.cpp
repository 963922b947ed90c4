// base^n by binary powering in 128-bit arithmetic, then rounded once. The
// products of up to 2 log2(n) steps carry a relative error below n 2^-126
// (each squaring doubles the error so far and adds 2^-127); 1 / base^n for a
// negative n adds 2^-124.
#include "maths/cr_pow.h"

#include <cmath>

#include "maths/wide_float.h"

namespace tickwave {

maths::WideFloat maths::widePow(double base, int n) {
  const double magnitude = base < 0 ? -base : base;
  const unsigned count = n < 0 ? -static_cast<unsigned>(n) : static_cast<unsigned>(n);
  WideFloat power = wideOf(1.0);
  WideFloat square = wideOf(magnitude);
  for (unsigned rest = count;; rest >>= 1) {
    if ((rest & 1) != 0) power = power * square;
    if (rest <= 1) break;
    square = square * square;
  }
  return n < 0 ? reciprocal(power) : power;
}

double crPow(double base, int n) {
  if (n == 0) return 1;
  if (base != base) return base;
  const bool odd = (n & 1) != 0;
  const double signOf = std::signbit(base) && odd ? -1.0 : 1.0;  // -0 too
  const double magnitude = base < 0 ? -base : base;
  if (magnitude == 0 || magnitude - magnitude != 0) {  // zero or infinity
    const bool large = (magnitude != 0) == (n > 0);
    return signOf * (large ? 0x1p1023 * 2 : 0.0);
  }
  return signOf * maths::nearestDouble(maths::widePow(base, n));
}

}  // namespace tickwave
