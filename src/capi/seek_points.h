// The engine's states saved along a song at load, from which a seek renders a bounded stretch.
#pragma once

#include <cstdint>
#include <vector>

#include "fast/engine_state.h"
#include "fast/synth.h"

namespace tickwave {

// Ticks between two seek points: 1,024 blocks, about 1.5 s, which the engine renders in a few
// milliseconds; the states take about 1.3 MB each.
inline constexpr int64_t seekStepTicks = 1'024;

// The engine's state before tick seekStepTicks x i, for i from 0.
using SeekPoints = std::vector<EngineState>;

// Renders the started song unheard from tick 0 to the block holding endFrame, saving a point at
// every step; the engine then stands at tick 0 again.
SeekPoints saveSeekPoints(Synth& synth, int64_t endFrame);

// Puts the engine before the block at tick, rendering unheard from the latest point before it, or
// on from where the engine stands when that is nearer: at most seekStepTicks blocks past the
// points. Allocates nothing.
void goToTick(Synth& synth, const SeekPoints& points, int64_t tick);

}  // namespace tickwave
