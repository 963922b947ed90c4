// Wavetable oscillator with frequency and amplitude ramps, FM and stepped noise: the plain form.
#pragma once

#include <cstdint>

#include "core/wavetable_layout.h"

namespace tickwave::reference {

// fmod(phase, 1) + 2 in single precision: 2..3 for a phase moving forward, 1..2
// after a backward step (fmod keeps the sign).
float wrapPhase(float phase);
// fmod(x, 655,360) in single precision: the modulator phase within one period
// of the FM sine table.
float wrapModulator(float x);

struct Oscillator {
  float fmRatio = 3.7f;                   // modulator frequency / carrier frequency
  float fmDepth = 1.0f;                   // exactly 0 switches FM off
  float fmPhase = 0;                      // sine-table entries, 0 to 655,360
  const float* tables[tableCount] = {};   // the channel's wavetables
  int32_t tableLengths[tableCount] = {};  // their period lengths L(k) in samples
  float phase = 0;                        // periods; between 1 and 3 after a note's first sample
  bool noiseOn = false;
  float noisePrev = 0;
  float noiseNext = 0;
  float noiseLastPhase = 0;
  float noiseSlope = 0;

  // Adds 64 samples into scratch. Frequencies in Hz and Hz per sample; the
  // amplitude moves by amplitudeStep per sample. noiseState is the engine's
  // noise generator, shared by all its oscillators in render order.
  void render(float* scratch, float startFrequency, float frequencyStep, float startAmplitude,
              float amplitudeStep, uint32_t& noiseState);
  // One sample's step, given inc periods per sample: with FM on, the modulator
  // moves on by toSingle(fmRatio * 655,360) * inc and wraps, and the phase by
  // inc * (1 + modulator sine * fmDepth); without, by inc. The phase then wraps.
  void advancePhase(float inc);
  // One noise value at the read phase: a new draw from noiseState (times 16,807)
  // when the phase wrapped or moved back since the last call.
  float noiseSample(uint32_t& noiseState, float readPhase);
};

}  // namespace tickwave::reference
