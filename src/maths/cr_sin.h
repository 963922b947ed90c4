// sin x rounded once to the nearest double: the engine's only sine.
#pragma once

namespace tickwave {

// Correctly rounded sin x (x in radians), the same double on every processor.
// Proven against MPFR for the engine's arguments: the LFO's float phases from
// 0 to 2^24 (an LFO phase is never wrapped but stops growing near 2^21), the
// FM sine table's 655,361 arguments 2 (i / 655,360) pi, and the basic shapes'
// n h phi, below 2^18 (tests/maths, scripts/check-maths.sh). Every other finite
// x takes the same two paths and is within the same error bounds, but the
// final rounding is proven only where the checks ran.
double crSin(double x);

// The plain form: the 128-bit accurate path alone, rounded once. crSin equals
// it for every argument.
double crSinAccurate(double x);

}  // namespace tickwave
