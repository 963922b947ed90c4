// Lanes of floats, doubles or integers held as one value, for loops that do the
// same arithmetic in every lane.
#pragma once

#include <cstdint>

namespace tickwave {

// The compiler lays each operation on these out in the widest vector
// instructions the target has. Every lane gets the IEEE result of the same
// operation on the same operands, so a lane computes exactly what the scalar
// formula does; conversions to float round to nearest, to int truncate.
template <int Width>
struct Lanes {
  static constexpr int width = Width;
  typedef float Floats __attribute__((vector_size(4 * Width)));
  typedef double Doubles __attribute__((vector_size(8 * Width)));
  typedef int32_t Ints __attribute__((vector_size(4 * Width)));
};

// Conversions, lane by lane (macros, so no vector is passed by value through a
// call whose convention depends on the target).
#define TICKWAVE_WIDEN(v, L) __builtin_convertvector((v), typename L::Doubles)
#define TICKWAVE_NARROW(v, L) __builtin_convertvector((v), typename L::Floats)
#define TICKWAVE_TRUNCATE(v, L) __builtin_convertvector((v), typename L::Ints)

}  // namespace tickwave
