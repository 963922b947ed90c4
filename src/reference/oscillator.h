// Wavetable oscillator with frequency and amplitude ramps, FM and stepped noise: the plain form.
#pragma once

#include <cstdint>

namespace tickwave::reference {

inline constexpr int tableCount = 16;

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
  float noiseSample(uint32_t& noiseState);
};

}  // namespace tickwave::reference
