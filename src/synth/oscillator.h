// Wavetable oscillator with frequency and amplitude ramps, FM and stepped noise.
#pragma once

#include <cstdint>

#include "synth/oscillator_shared.h"

namespace tickwave {

inline constexpr int tableCount = 16;
// Unison oscillators of one voice.
inline constexpr int maxUnison = 16;

struct Oscillator {
  float fmRatio = 3.7f;  // modulator frequency / carrier frequency
  float fmDepth = 1.0f;  // exactly 0 switches FM off
  float fmPhase = 0;     // sine-table entries, 0 to 655,360
  const float* tables[tableCount] = {};
  int32_t tableLengths[tableCount] = {};
  float phase = 0;  // periods; between 1 and 3 after a note's first sample
  bool noiseOn = false;
  float noisePrev = 0;
  float noiseNext = 0;
  float noiseLastPhase = 0;
  float noiseSlope = 0;

  // Adds 64 samples into shared.voiceScratch. Frequencies in Hz, steps per sample.
  void render(OscillatorShared& shared, float startFrequency, float frequencyStep,
              float startAmplitude, float amplitudeStep);
  // One noise value at the given read phase; draws a new value when the phase
  // has wrapped or moved back since the previous call.
  float noiseSample(OscillatorShared& shared, float readPhase);
  // After lanes.advance: reads this oscillator's table (and noise) at its lane's
  // 64 phases and adds each sample, scaled by amplitude[j], into sum.
  void addSamples(const OscillatorLanes& lanes, int lane, const float* amplitude,
                  OscillatorShared& shared, float* sum);
};

// amplitude[j] = start + j steps, each step added in single precision.
void rampAmplitude(float start, float step, float* amplitude);

// Renders the first count oscillators of a voice into shared.voiceScratch, one
// after another, exactly as count calls of Oscillator::render would: oscillator
// i starts at startFrequency[i] Hz and moves by frequencyStep[i] Hz per sample;
// all share the amplitude ramp. Uses shared.oscillatorLanes.
void renderUnison(Oscillator* oscillators, int count, const float* startFrequency,
                  const float* frequencyStep, float startAmplitude, float amplitudeStep,
                  OscillatorShared& shared);

}  // namespace tickwave
