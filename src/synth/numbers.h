// Constants and roundings shared by the engine's formulas.
#pragma once

namespace tickwave {

// Every formula that uses pi uses its single-precision value.
inline constexpr float pi = 3.1415927f;

// Samples in one step of the voices' step gate: the single-precision 2583.98.
inline constexpr float samplesPerStep = 2583.98f;

// Products and sums inside one formula are formed in double precision and the
// result is stored in single precision: this names that final rounding.
inline float toSingle(double x) {
  return static_cast<float>(x);
}

}  // namespace tickwave
