// The voices' step gate: which of its 32 steps a voice's amplitude is scaled by.
#pragma once

#include <cstdint>

#include "core/engine_block.h"
#include "core/engine_limits.h"
#include "core/numbers.h"

namespace tickwave {

// Moves the gate on by one block: gatePhase counts the samples elapsed in step
// gateIndex, and a step lasts samplesPerStep samples (a single, so the steps
// drift against the blocks; at most one step ends within a block).
inline void advanceStepGate(float& gatePhase, int32_t& gateIndex) {
  gatePhase = gatePhase + blockFrames;
  if (gatePhase >= samplesPerStep) {
    gatePhase = gatePhase - samplesPerStep;
    gateIndex = gateIndex + 1;
    if (gateIndex == gateSteps) gateIndex = 0;
  }
}

}  // namespace tickwave
