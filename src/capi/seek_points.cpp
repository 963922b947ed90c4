// The engine's states saved along a song at load, from which a seek renders a bounded stretch.
#include "capi/seek_points.h"

#include <algorithm>

#include "core/engine_block.h"

namespace tickwave {

SeekPoints saveSeekPoints(Synth& synth, int64_t endFrame) {
  SeekPoints points;
  const int64_t lastTick = endFrame / blockFrames;
  points.reserve(static_cast<size_t>(lastTick / seekStepTicks + 1));
  for (int64_t tick = 0; tick <= lastTick; tick += seekStepTicks) {
    while (synth.tick() < tick) synth.renderBlock();
    points.push_back(synth.saveState());
  }
  synth.restoreState(points.front());
  return points;
}

void goToTick(Synth& synth, const SeekPoints& points, int64_t tick) {
  const auto index = std::min(static_cast<size_t>(tick / seekStepTicks), points.size() - 1);
  const int64_t pointTick = static_cast<int64_t>(index) * seekStepTicks;
  if (synth.tick() < pointTick || synth.tick() > tick) synth.restoreState(points[index]);
  while (synth.tick() < tick) synth.renderBlock();
}

}  // namespace tickwave
