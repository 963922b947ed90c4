// The functions' values by MPFR, rounded once to the nearest double: what the
// engine's correctly rounded functions must give.
#pragma once

namespace tickwave::testing {

double mpfrSin(double x);
double mpfrTan(double x);
double mpfrExp2(double x);
double mpfrPow(double base, int n);

// How close the exact value lies to a midpoint between two doubles: the
// distance in units of the last place, 0 to 0.5 (0 at a midpoint). The hard
// cases are the arguments with the smallest distance.
enum class MathsFunction { Sin, Tan, Exp2 };
double midpointDistance(MathsFunction f, double x);

}  // namespace tickwave::testing
