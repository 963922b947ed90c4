// Wavetable oscillator with frequency and amplitude ramps, FM and stepped noise.
#pragma once

#include <cstdint>

#include "core/engine_limits.h"
#include "core/wavetable_layout.h"

namespace tickwave {

struct OscillatorBatch;
struct RenderContext;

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

  // After batch.advance: reads this oscillator's table (and noise) at its row's
  // 64 phases and adds each sample, times scaledAmplitude[j], into sum.
  void addSamples(const OscillatorBatch& batch, int row, const double* scaledAmplitude,
                  RenderContext& context, float* sum);

  // How many values the noise draws over the row's block (0 with noise off):
  // what addSamples will take from the shared generator.
  int32_t noiseDraws(const float* readPhase) const;

 private:
  // Adds the noise at each of the 64 read phases to s, exactly as 64 calls of
  // reference::Oscillator::noiseSample would, all at once (noise_block.cpp).
  void addNoise(RenderContext& context, const float* readPhase, float* s);
};

// One row of the batch advanced through the block one sample at a time,
// whatever its values, for the rows OscillatorBatch::advance cannot run side by
// side: each sample's read phase recorded, then the step of the plain form,
// reference::Oscillator::advancePhase (the modulator and the phase stepped and
// wrapped, here by the wrap shortcuts of phase_wrap.h), the increment ramped by
// its step per sample.
void advanceOscillatorRow(OscillatorBatch& batch, int row, const float* sineTable);

// scaled[j] = oscillatorGain * amplitude j, where the amplitude starts at start and
// moves by step per sample, each step added in single precision.
void scaleAmplitude(float start, float step, double* scaled);

}  // namespace tickwave
