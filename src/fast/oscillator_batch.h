// The oscillators of one block, gathered so their phases advance side by side.
#pragma once

#include <cstdint>

#include "core/engine_block.h"
#include "core/engine_limits.h"

namespace tickwave {

struct Oscillator;

// Sixteen channels of eight voices of sixteen unison oscillators.
inline constexpr int maxOscillatorRows = channelCount * voiceCount * maxUnison;

// Each oscillator of each sounding voice takes a row, in the order in which the
// block renders them. advance then runs every row's phase (and FM modulator)
// through the block and records the phase at which each sample reads its
// table. A phase depends only on its own oscillator, so the rows' long
// dependency chains can overlap; the table reads, the shared noise generator
// and the sums stay with each voice, in order (Oscillator::addSamples).
struct OscillatorBatch {
  int count = 0;
  Oscillator* oscillator[maxOscillatorRows] = {};
  const float* table[maxOscillatorRows] = {};
  double length[maxOscillatorRows] = {};
  float inc[maxOscillatorRows] = {};  // periods per sample at the block start
  float incStep[maxOscillatorRows] = {};
  float readPhase[maxOscillatorRows][blockFrames];

  void clear() { count = 0; }
  // Takes the next row for osc, starting at startFrequency Hz and moving by
  // frequencyStep Hz per sample; returns the row.
  int add(Oscillator& osc, float startFrequency, float frequencyStep);
  // Advances the rows from first on.
  void advance(const float* sineTable, int first = 0);
};

}  // namespace tickwave
