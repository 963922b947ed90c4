// The oscillators of one block, gathered so their phases advance side by side.
#pragma once

#include <cstdint>

#include "synth/engine_block.h"

namespace tickwave {

struct Oscillator;

// Sixteen channels of eight voices of sixteen unison oscillators.
inline constexpr int maxOscillatorLanes = 16 * 8 * 16;

// Each oscillator of each sounding voice takes a lane, in the order in which the
// block renders them. advance then runs every lane's phase (and FM modulator)
// through the block and records the phase at which each sample reads its
// table. A phase depends only on its own oscillator, so the lanes' long
// dependency chains can overlap; the table reads, the shared noise generator
// and the sums stay with each voice, in order (Oscillator::addSamples).
struct OscillatorLanes {
  int count = 0;
  Oscillator* oscillator[maxOscillatorLanes] = {};
  const float* table[maxOscillatorLanes] = {};
  double length[maxOscillatorLanes] = {};
  float inc[maxOscillatorLanes] = {};  // periods per sample at the block start
  float incStep[maxOscillatorLanes] = {};
  float readPhase[maxOscillatorLanes][blockFrames];

  void clear() { count = 0; }
  // Takes the next lane for osc, starting at startFrequency Hz and moving by
  // frequencyStep Hz per sample; returns the lane.
  int add(Oscillator& osc, float startFrequency, float frequencyStep);
  // Advances the lanes from first on.
  void advance(const float* sineTable, int first = 0);
};

}  // namespace tickwave
