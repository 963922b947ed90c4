// The FM modulator's sine table, shared by every render thread.
#pragma once

#include <cstdint>

#include "core/numbers.h"

namespace tickwave {

// Entries per sine period in the FM table.
inline constexpr int32_t sinePeriod = 655'360;

// Entry i's angle in radians, 2 (i / 655,360) pi with the single-precision pi;
// the entry is its sine rounded to single.
inline double sineTableAngle(int32_t i) {
  return 2 * (static_cast<double>(i) / sinePeriod) * static_cast<double>(pi);
}

// One period plus one entry: fmod keeps the modulator phase below 655,360, so
// no read ever goes further.
const float* sharedSineTable();

}  // namespace tickwave
