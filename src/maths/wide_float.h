// A binary floating-point number with a 128-bit significand: the working
// precision of the correctly rounded functions' accurate paths.
#pragma once

#include <cstdint>

namespace tickwave::maths {

// unsigned __int128 is GCC's and Clang's on every 64-bit target and on wasm32.
__extension__ typedef unsigned __int128 Wide;  // __extension__: no pedantic warning

// Value (-1)^negative * significand * 2^(exponent - 127). A nonzero value keeps
// its significand normalised (bit 127 set), so it lies in [2^exponent,
// 2^(exponent + 1)); zero has significand 0. Every operation below truncates
// its exact result to 128 bits once: a relative error below 2^-127 each.
struct WideFloat {
  Wide significand = 0;
  int32_t exponent = 0;
  bool negative = false;
};

WideFloat wideOf(double x);  // exact, for every finite x
WideFloat wideFromWords(uint64_t high, uint64_t low, int32_t exponent);  // high's bit 63 set
WideFloat negated(WideFloat a);
WideFloat operator*(WideFloat a, WideFloat b);
WideFloat operator+(WideFloat a, WideFloat b);
WideFloat operator-(WideFloat a, WideFloat b);
// a / d for a whole number d from 1 to 2^32.
WideFloat dividedBy(WideFloat a, uint64_t d);
// 1 / a by two Newton steps from the double quotient: a relative error below
// 2^-124 for a normal double range.
WideFloat reciprocal(WideFloat a);
// Multiplies by 2^k.
WideFloat scaled(WideFloat a, int32_t k);

// Rounded once to the nearest double, ties to even, with overflow to infinity
// and gradual underflow.
double nearestDouble(WideFloat a);

// Whether rounding a to the nearest double could give another double than
// rounding any value within a relative distance 2^-bits of it (bits <= 120):
// the accurate paths' own rounding test, used by the checks.
bool nearMidpoint(WideFloat a, int bits);

}  // namespace tickwave::maths
