// 2^x rounded once to the nearest double: note numbers to Hz.
#pragma once

namespace tickwave {

// Correctly rounded 2^x. Proven against MPFR for the engine's arguments, the
// note frequencies' (p + noteOffset) / 12 for float pitches p from -256 to 512
// note numbers (x from -16.3 to 47.7); other x keep the error bound (2^-122),
// with the rounding not proven.
double crExp2(double x);

namespace maths {
struct WideFloat;
// 2^x for x from -1075 to 1024, before the rounding.
WideFloat wideExp2(double x);
}  // namespace maths

namespace maths {
struct WideFloat;
// 2^x for x from -1075 to 1024, before the rounding.
WideFloat wideExp2(double x);
}  // namespace maths

}  // namespace tickwave
