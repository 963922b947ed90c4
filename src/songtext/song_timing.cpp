// Where the bars, beats and rows of a song text fall in ticks.
#include "songtext/song_timing.h"

#include <algorithm>

namespace tickwave {

namespace {

// a / b rounded toward minus infinity; b > 0.
int64_t floorDivide(int64_t a, int64_t b) {
  // For a negative a this rounds toward minus infinity, where plain division would round toward
  // zero: -7 / 4 gives -((7 + 3) / 4) = -2, not -1.
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

int64_t SongTiming::tickOfBar(BarBeat position) const {
  // Rows count from 0, while bars and beats count from 1. With 16 rows per bar and 4 per beat, bar
  // 2 beat 3 is row 16 + 8 = 24, and the tempo map turns that row into a tick.
  return tempo.tickAt((position.bar - 1) * rowsPerBar + (position.beat - 1) * rowsPerBeat());
}

BarBeat SongTiming::barBeatAt(int64_t tick) const {
  const int64_t row = tempo.rowAt(tick);
  // Floor division keeps the beat between 1 and beatsPerBar for rows before row 0. Row -1 at 16
  // rows per bar gives bar index -1, so this returns bar 0, beat (-1 + 16) / 4 + 1 = 4.
  const int64_t bar = floorDivide(row, rowsPerBar);
  return {bar + 1, (row - bar * rowsPerBar) / rowsPerBeat() + 1};
}

TempoMap tempoMap(const std::vector<TempoDef>& tempos) {
  std::vector<const TempoDef*> byRow;
  byRow.reserve(tempos.size());
  for (const TempoDef& def : tempos) byRow.push_back(&def);
  std::sort(byRow.begin(), byRow.end(),
            [](const TempoDef* a, const TempoDef* b) { return a->fromRow < b->fromRow; });
  TempoMap map;
  for (const TempoDef* def : byRow) map.add(def->fromRow, def->ticksPerRow);
  return map;
}

SongTiming songTiming(const SongSyntax& syntax) {
  SongTiming timing;
  timing.tempo = tempoMap(syntax.tempos);
  timing.rowsPerBar = syntax.bar.rows;
  timing.beatsPerBar = syntax.bar.beats;
  return timing;
}

std::string formatBarBeat(BarBeat position) {
  return std::to_string(position.bar) + "." + std::to_string(position.beat);
}

}  // namespace tickwave
