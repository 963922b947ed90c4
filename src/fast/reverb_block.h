// The two reverberators over a block: the fast form of reference::Reverb::process.
#pragma once

#include <array>

#include "fast/reverb.h"

namespace tickwave {

// Runs the left and right reverberators through one block, exactly as 64 calls
// of process on each would: the left reads the even samples of bus and the
// right the odd ones, and each adds its output to the same sample of master.
// The sixteen combs run side by side, so their feedback loops overlap; every
// line is at least 224 samples long, so no sample written in a block is read
// back within it.
void processReverbBlock(std::array<Reverb, 2>& reverbs, const float* bus, float* master);

}  // namespace tickwave
