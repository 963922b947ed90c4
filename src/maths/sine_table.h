// sin(i / 64) and cos(i / 64) in double-double for i = 0..51: the fast sine's
// table, from the accurate path at first use (so no binary carries it).
#pragma once

#include <array>
#include <cstddef>

#include "maths/exact_sums.h"

namespace tickwave::maths {

inline constexpr int sineTableSteps = 64;  // entries per radian
inline constexpr int sineTableSize = 52;   // up to 51/64 > pi/4 + 2^-24

struct SineTableEntry {
  DoubleDouble sine;
  DoubleDouble cosine;
};

// Relative error of each half-pair below 2^-105. Built once, read-only after.
const std::array<SineTableEntry, sineTableSize>& sineTable();

}  // namespace tickwave::maths
