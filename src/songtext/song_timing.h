// Where the bars, beats and rows of a song text fall in ticks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "songtext/song_syntax.h"
#include "songtext/tempo_map.h"

namespace tickwave {

// A position as a composer counts it: bar and beat from 1.
struct BarBeat {
  int64_t bar = 1;
  int64_t beat = 1;
};

// A song image has no rows: its timing is empty and positions in it are times.
struct SongTiming {
  TempoMap tempo;
  int64_t rowsPerBar = 16;
  int64_t beatsPerBar = 4;

  bool hasRows() const { return !tempo.empty(); }
  int64_t rowsPerBeat() const { return rowsPerBar / beatsPerBar; }
  // The tick at which bar (from 1) and its beat (from 1) start; needs rows.
  int64_t tickOfBar(BarBeat position) const;
  // The bar and beat in which a tick falls; needs rows.
  BarBeat barBeatAt(int64_t tick) const;
};

// The tempo map of a song's tempo statements, added in row order.
TempoMap tempoMap(const std::vector<TempoDef>& tempos);

// The tempo map and bar of a parsed song.
SongTiming songTiming(const SongSyntax& syntax);

// "13.3": bar 13, beat 3.
std::string formatBarBeat(BarBeat position);

}  // namespace tickwave
