// Where the bars, beats and rows of a song text fall in ticks.
#include "songtext/song_timing.h"

namespace tickwave {

namespace {

// a / b rounded toward minus infinity; b > 0.
int64_t floorDivide(int64_t a, int64_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

int64_t SongTiming::tickOfBar(BarBeat position) const {
  return tempo.tickAt((position.bar - 1) * rowsPerBar + (position.beat - 1) * rowsPerBeat());
}

BarBeat SongTiming::barBeatAt(int64_t tick) const {
  const int64_t row = tempo.rowAt(tick);
  const int64_t bar = floorDivide(row, rowsPerBar);
  return {bar + 1, (row - bar * rowsPerBar) / rowsPerBeat() + 1};
}

SongTiming songTiming(const SongSyntax& syntax) {
  SongTiming timing;
  for (const TempoDef& def : syntax.tempos) timing.tempo.add(def.fromRow, def.ticksPerRow);
  timing.rowsPerBar = syntax.bar.rows;
  timing.beatsPerBar = syntax.bar.beats;
  return timing;
}

std::string formatBarBeat(BarBeat position) {
  return std::to_string(position.bar) + "." + std::to_string(position.beat);
}

}  // namespace tickwave
