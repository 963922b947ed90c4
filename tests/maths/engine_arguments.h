// The arguments the engine passes its correctly rounded functions, as the
// engine forms them: the checks against MPFR run over these.
#pragma once

#include <cstdint>
#include <functional>

namespace tickwave::testing {

// Random arguments of the three large domains, each a float drawn either by
// bit pattern (every binade as often as its floats are many) or by value
// (evenly over the range), by turns:
// - sin: the LFO's phase, never wrapped, by bits from 2^-26 to 2^24 radians
//   (below 2^-26 sin x rounds to x), by value to 2^21 (where the largest step,
//   1/15, falls below half the spacing and the phase stops growing);
double lfoArgument(uint64_t random);
// - tan: pi f / 44,100 for a cut-off f from 2^-13 Hz (below, tan x rounds to x)
//   to the design's limit, 22,000 Hz;
double filterArgument(uint64_t random);
// - exp2: (p + noteOffset) / 12 for a pitch p from -256 to 512 note numbers,
//   beyond any note with its modulation.
double noteArgument(uint64_t random);

// Calls visit with every argument the basic shapes' formula passes its sine,
// in the order the formula does (about 41 million, with repeats).
void forEachBasicShapeAngle(const std::function<void(double)>& visit);

// The parameter curves' single-precision bases; pow takes each to 0..255.
inline constexpr float curveBases[] = {1.1f, 1.04f, 1.025f, 1.03f};

}  // namespace tickwave::testing
