// base^n rounded once to the nearest double, for a whole exponent n: the
// parameter curves.
#pragma once

namespace tickwave {

// Correctly rounded base^n for whole n from -65,535 to 65,535. Proven against
// MPFR for the engine's arguments, every parameter curve's single-precision
// base (1.1, 1.04, 1.025, 1.03) to every byte 0..255; other arguments keep the
// error bound ((|n| + 4) 2^-126), with the rounding not proven.
double crPow(double base, int n);

namespace maths {
struct WideFloat;
// |base|^n for finite nonzero base and n from -65,535 to 65,535, before the rounding.
WideFloat widePow(double base, int n);
}  // namespace maths

}  // namespace tickwave
