// Wavetable oscillator with frequency and amplitude ramps, FM and stepped noise.
#pragma once

#include <cstdint>

#include "synth/oscillator_shared.h"

namespace tickwave {

inline constexpr int tableCount = 16;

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
  float noiseSample(OscillatorShared& shared);

 private:
  int chooseTable(float startFrequency) const;
  template <bool fm, bool noise>
  void renderBlock(OscillatorShared& shared, const float* table, double length, float inc,
                   float incStep, float amp, float amplitudeStep);
};

}  // namespace tickwave
