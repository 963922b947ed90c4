// tan x rounded once to the nearest double: the filters' design.
#pragma once

namespace tickwave {

// Correctly rounded tan x (x in radians). Proven against MPFR for the engine's
// arguments, the bilinear design's w = pi f / 44,100 (single-precision pi) for
// every float cut-off f from 0 to 22,000 Hz (w below 1.5674); other finite x
// keep the same error bound (2^-118), with the rounding not proven.
double crTan(double x);

namespace maths {
struct WideFloat;
// tan x for finite x with |x| >= 2^-27, before the rounding.
WideFloat wideTan(double x);
}  // namespace maths

}  // namespace tickwave
