// 2^(j / 64) in double-double for j = 0..63: the fast 2^x's table, from the
// accurate path at first use (so no binary carries it).
#pragma once

#include <array>

#include "maths/exact_sums.h"

namespace tickwave::maths {

inline constexpr int exp2TableSteps = 64;  // entries per octave

// Relative error of each pair below 2^-105. Built once, read-only after.
const std::array<DoubleDouble, exp2TableSteps>& exp2Table();

}  // namespace tickwave::maths
