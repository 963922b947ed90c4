// Sine and cosine in 128-bit arithmetic: the accurate path of crSin and crTan.
#pragma once

#include "maths/wide_float.h"

namespace tickwave::maths {

// sin r and cos r for |r| <= pi/4 + 2^-20 by their Taylor series, summed until a
// term falls below 2^-130 of the first. Relative error below 2^-122: each term
// is within 3 k 2^-127 of its value (k products and quotients), the terms fall
// at least 1.6 times from one to the next, and the sum is at least 0.7 of the
// first term.
WideFloat wideSineOfReduced(WideFloat r);
WideFloat wideCosineOfReduced(WideFloat r);

// sin x for every finite x: reduced by quarterTurns, relative error below 2^-121.
WideFloat wideSine(double x);

}  // namespace tickwave::maths
