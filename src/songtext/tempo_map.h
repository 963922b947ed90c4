// Where each row of a song falls in ticks, from the song's tempo statements.
#pragma once

#include <cstdint>
#include <vector>

namespace tickwave {

// One tick is one engine block of 64 frames at 44,100 Hz.
inline constexpr double secondsPerTick = 64.0 / 44'100.0;
// Limits a row length to a little over 25 minutes, so that positions stay far
// inside 64 bits.
inline constexpr int64_t maxTicksPerRow = int64_t{1} << 20;

// Ticks per row for a tempo in beats per minute with rows per beat:
// 44,100 × 60 / (64 × bpm × rowsPerBeat), computed in double precision and
// rounded to the nearest whole tick, halves upward. 120 BPM at 4 rows per beat
// is 86.13 ticks, so 86: the song then runs at 120.17 BPM.
int64_t ticksPerRowForBpm(double bpm, int64_t rowsPerBeat);

// The tempo a row length gives back, in beats per minute.
double bpmForTicksPerRow(int64_t ticksPerRow, int64_t rowsPerBeat);

class TempoMap {
 public:
  // From row fromRow on, each row lasts ticksPerRow ticks (1 to maxTicksPerRow).
  // Segments may be added in any order; no two start at the same row. Each
  // add takes constant time when segments come in row order (tempoMap sorts
  // them so), time in the number of later segments otherwise.
  void add(int64_t fromRow, int64_t ticksPerRow);

  bool empty() const { return segments_.empty(); }

  // The tick at which a row starts. Row 0 is tick 0; rows before the first
  // segment, negative rows included, run at the first segment's length.
  int64_t tickAt(int64_t row) const;
  // The row in which a tick falls: the last row starting at or before it.
  int64_t rowAt(int64_t tick) const;

 private:
  struct Segment {
    int64_t fromRow;
    int64_t ticksPerRow;
    int64_t startTick;
  };
  std::vector<Segment> segments_;  // by fromRow
};

}  // namespace tickwave
