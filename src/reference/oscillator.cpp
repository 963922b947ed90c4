// Wavetable oscillator with frequency and amplitude ramps, FM and stepped noise: the plain form.
#include "reference/oscillator.h"

#include <cmath>
#include <vector>

#include "core/engine_block.h"
#include "core/flush_denormal.h"
#include "core/numbers.h"
#include "core/sine_table.h"

namespace tickwave::reference {

namespace {

// The first table from the top whose period holds at least two periods of the
// start frequency: L(k) >= 88,200 / a. A start frequency that is not finite or
// not above 0 (never asked for by a voice) would choose an empty table; the
// engine reads table 0 for it.
int chooseTable(const Oscillator& osc, float startFrequency) {
  if (!(startFrequency > 0) || !std::isfinite(startFrequency)) return 0;
  for (int k = tableCount - 1; k >= 1; --k) {
    if (osc.tableLengths[k] >= 88'200.0 / startFrequency) return k;
  }
  return 0;
}

}  // namespace

float wrapPhase(float phase) {
  return toSingle(std::fmod(static_cast<double>(phase), 1.0) + 2);
}

float wrapModulator(float x) {
  return toSingle(std::fmod(static_cast<double>(x), double{sinePeriod}));
}

void Oscillator::render(float* scratch, float startFrequency, float frequencyStep,
                        float startAmplitude, float amplitudeStep, uint32_t& noiseState) {
  const int k = chooseTable(*this, startFrequency);
  const float* table = tables[k];
  const double length = tableLengths[k];
  // Periods per sample, and its change per sample.
  float inc = flushDenormal(toSingle(static_cast<double>(startFrequency) / sampleRate));
  const float incStep = flushDenormal(toSingle(static_cast<double>(frequencyStep) / sampleRate));
  float amp = startAmplitude;
  for (int j = 0; j < blockFrames; ++j) {
    float s = table[static_cast<int32_t>(phase * length)];  // no interpolation
    if (noiseOn) s = s + noiseSample(noiseState, phase);
    scratch[j] = scratch[j] + toSingle(oscillatorGain * amp * s);
    advancePhase(inc);
    inc = inc + incStep;
    amp = amp + amplitudeStep;
  }
}

void Oscillator::advancePhase(float inc) {
  if (fmDepth != 0) {  // a NaN depth counts as FM on
    // The modulator runs at fmRatio times the carrier's current frequency.
    const double m = toSingle(static_cast<double>(fmRatio) * sinePeriod);
    fmPhase = wrapModulator(toSingle(fmPhase + m * inc));
    // The phase step swings with the modulator and goes backwards wherever its
    // sine is below -1 / fmDepth.
    const float sine = sharedSineTable()[static_cast<int32_t>(fmPhase)];
    phase = toSingle(phase + (1 + static_cast<double>(sine) * fmDepth) * inc);
  } else {
    phase = phase + inc;
  }
  phase = wrapPhase(phase);
}

// A new value in [0, 1) each time the read phase wraps or moves back; between
// draws the noise extrapolates from the previous value by the phase itself (2 to 3).
float Oscillator::noiseSample(uint32_t& noiseState, float readPhase) {
  if (!noiseOn) return 0;
  if (noiseLastPhase >= readPhase) {
    noisePrev = noiseNext;
    noiseState = noiseState * noiseMultiplier;  // modulo 2^32
    noiseNext = static_cast<float>(noiseState & 0x7fffffu) / 8'388'608.0f;
    noiseSlope = noiseNext - noisePrev;
  }
  noiseLastPhase = readPhase;
  return toSingle(noisePrev + static_cast<double>(noiseSlope) * readPhase);
}

}  // namespace tickwave::reference
