// The FM modulator's sine table, shared by every render thread.
#pragma once

#include <cstdint>

namespace tickwave {

// Entries per sine period in the FM table.
inline constexpr int32_t sinePeriod = 655'360;

// One period plus one entry: fmod keeps the modulator phase below 655,360, so
// no read ever goes further.
const float* sharedSineTable();

}  // namespace tickwave
