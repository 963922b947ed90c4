// Rows to ticks.
#include "songtext/tempo_map.h"

#include <algorithm>
#include <cmath>

namespace tickwave {

int64_t ticksPerRowForBpm(double bpm, int64_t rowsPerBeat) {
  const double ticks = 44'100.0 * 60.0 / (64.0 * bpm * static_cast<double>(rowsPerBeat));
  const double rounded = std::floor(ticks + 0.5);
  if (!(rounded >= 0.0)) return 0;  // NaN from a zero or negative tempo
  return rounded > static_cast<double>(maxTicksPerRow) ? maxTicksPerRow + 1
                                                       : static_cast<int64_t>(rounded);
}

double bpmForTicksPerRow(int64_t ticksPerRow, int64_t rowsPerBeat) {
  return 60.0 / (static_cast<double>(ticksPerRow * rowsPerBeat) * secondsPerTick);
}

void TempoMap::add(int64_t fromRow, int64_t ticksPerRow) {
  const auto at = std::upper_bound(segments_.begin(), segments_.end(), fromRow,
                                   [](int64_t row, const Segment& s) { return row < s.fromRow; });
  const size_t from = static_cast<size_t>(at - segments_.begin());
  segments_.insert(at, {fromRow, ticksPerRow, 0});
  // The first segment's rows are counted from row 0, so that row 0 is tick 0
  // wherever the first tempo statement starts. Segments before the new one
  // keep their start.
  segments_[0].startTick = segments_[0].fromRow * segments_[0].ticksPerRow;
  for (size_t i = std::max<size_t>(from, 1); i < segments_.size(); ++i) {
    const Segment& before = segments_[i - 1];
    segments_[i].startTick =
        before.startTick + (segments_[i].fromRow - before.fromRow) * before.ticksPerRow;
  }
}

int64_t TempoMap::tickAt(int64_t row) const {
  auto after = std::upper_bound(segments_.begin(), segments_.end(), row,
                                [](int64_t r, const Segment& s) { return r < s.fromRow; });
  const Segment& s = after == segments_.begin() ? *after : *(after - 1);
  return s.startTick + (row - s.fromRow) * s.ticksPerRow;
}

int64_t TempoMap::rowAt(int64_t tick) const {
  auto after = std::upper_bound(segments_.begin(), segments_.end(), tick,
                                [](int64_t t, const Segment& s) { return t < s.startTick; });
  const Segment& s = after == segments_.begin() ? *after : *(after - 1);
  const int64_t offset = tick - s.startTick;
  // Floor division, so that ticks before the segment's start fall in earlier rows.
  const int64_t rows =
      offset >= 0 ? offset / s.ticksPerRow : -((-offset + s.ticksPerRow - 1) / s.ticksPerRow);
  return s.fromRow + rows;
}

}  // namespace tickwave
