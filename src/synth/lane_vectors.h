// Sixteen lanes of floats, doubles or integers held as one value, for loops that
// do the same arithmetic in every lane.
#pragma once

#include <cstdint>

namespace tickwave {

// The compiler lays each operation on these out in the widest vector
// instructions the target has. Every lane gets the IEEE result of the same
// operation on the same operands, so a lane computes exactly what the scalar
// formula does; conversions to float round to nearest, to int truncate.
inline constexpr int laneWidth = 16;
using LaneFloats = float __attribute__((vector_size(4 * laneWidth)));
using LaneDoubles = double __attribute__((vector_size(8 * laneWidth)));
using LaneInts = int32_t __attribute__((vector_size(4 * laneWidth)));

[[gnu::always_inline]] inline LaneDoubles widen(LaneFloats v) {
  return __builtin_convertvector(v, LaneDoubles);
}
[[gnu::always_inline]] inline LaneFloats narrow(LaneDoubles v) {
  return __builtin_convertvector(v, LaneFloats);
}
[[gnu::always_inline]] inline LaneInts truncate(LaneFloats v) {
  return __builtin_convertvector(v, LaneInts);
}

}  // namespace tickwave
