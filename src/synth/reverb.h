// Mono reverberator: eight damped feedback combs in parallel, four allpasses in series.
#pragma once

#include <array>
#include <cstdint>

#include "synth/delay_line.h"

namespace tickwave {

// The longest reverb line is comb 7 at 1,616 samples.
inline constexpr int32_t reverbLineCapacity = 1'616;

struct Reverb {
  using Line = DelayLine<reverbLineCapacity>;
  std::array<Line, 4> allpasses;
  std::array<Line, 8> combs;

  Reverb() { tune(); }
  void tune();
  // One frame: the reverberated input.
  float process(float input);
};

// Runs the left and right reverberators through one block, exactly as 64 calls
// of process on each would: the left reads the even samples of bus and the
// right the odd ones, and each adds its output to the same sample of master.
// The sixteen combs run side by side, so their feedback loops overlap; every
// line is at least 224 samples long, so no sample written in a block is read
// back within it.
void processReverbBlock(std::array<Reverb, 2>& reverbs, const float* bus, float* master);

}  // namespace tickwave
