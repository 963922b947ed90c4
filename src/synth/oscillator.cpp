// Wavetable oscillator with frequency and amplitude ramps, FM and stepped noise.
#include "synth/oscillator.h"

#include <cmath>
#include <memory>

#include "synth/flush_denormal.h"
#include "synth/numbers.h"

namespace tickwave {

const float* sharedSineTable() {
  // Built once and only read afterwards, so every engine may share it.
  static const std::unique_ptr<float[]> table = [] {
    auto t = std::make_unique<float[]>(sinePeriod + 1);
    for (int32_t i = 0; i <= sinePeriod; ++i) {
      t[i] = toSingle(std::sin(2 * (static_cast<double>(i) / sinePeriod) * pi));
    }
    return t;
  }();
  return table.get();
}

// The first table from the top whose period is at least two periods of the start
// frequency (88,200 / a samples). A start frequency that is not finite or not
// above 0 would pick an empty table, so it reads table 0.
int Oscillator::chooseTable(float startFrequency) const {
  if (!(startFrequency > 0) || !std::isfinite(startFrequency)) return 0;
  const double periodLimit = 88'200.0 / startFrequency;
  for (int k = tableCount - 1; k >= 1; --k) {
    if (tableLengths[k] >= periodLimit) return k;
  }
  return 0;
}

float Oscillator::noiseSample(OscillatorShared& shared) {
  if (!noiseOn) return 0;
  // A phase that wrapped or moved back draws the next value.
  if (noiseLastPhase >= phase) {
    noisePrev = noiseNext;
    shared.noiseState = shared.noiseState * 16'807u;
    // The low 23 bits as a fraction: a value in [0, 1) with 2^23 steps.
    const float v = static_cast<float>(shared.noiseState & 0x7fffffu) / 8'388'608.0f;
    noiseNext = v;
    noiseSlope = v - noisePrev;
  }
  noiseLastPhase = phase;
  // Extrapolated by the stored phase itself (2 to 3 while moving forward).
  return toSingle(noisePrev + static_cast<double>(noiseSlope) * phase);
}

namespace {

// fmod(phase, 1) + 2, rounded to single precision. fmod(x, 1) is exactly
// x - trunc(x) for every float x (up to the sign of a zero result, which the
// added 2 removes), and the phase almost always lies in 2..4, where the result
// is the phase itself or the phase less one, both exact.
float wrapPhase(float phase) {
  if (phase >= 2 && phase < 3) return phase;
  if (phase >= 3 && phase < 4) return phase - 1;
  const double x = phase;
  return toSingle(x - std::trunc(x) + 2);
}

// fmod(x, 655,360) for the modulator phase: below one period it is x, below two
// it is x less one period, exactly (the operands are within a factor of two).
float wrapModulator(float x) {
  constexpr float period = sinePeriod;
  if (x >= 0 && x < period) return x;
  if (x >= period && x < 2 * period) return x - period;
  return toSingle(std::fmod(static_cast<double>(x), period));
}

}  // namespace

void Oscillator::render(OscillatorShared& shared, float startFrequency, float frequencyStep,
                        float startAmplitude, float amplitudeStep) {
  const int k = chooseTable(startFrequency);
  const float* table = tables[k];
  const double length = static_cast<float>(tableLengths[k]);
  const float inc = flushDenormal(toSingle(static_cast<double>(startFrequency) / sampleRate));
  const float incStep = flushDenormal(toSingle(static_cast<double>(frequencyStep) / sampleRate));
  const bool fm = fmDepth != 0;  // a NaN depth counts as FM on
  if (fm && noiseOn) {
    renderBlock<true, true>(shared, table, length, inc, incStep, startAmplitude, amplitudeStep);
  } else if (fm) {
    renderBlock<true, false>(shared, table, length, inc, incStep, startAmplitude, amplitudeStep);
  } else if (noiseOn) {
    renderBlock<false, true>(shared, table, length, inc, incStep, startAmplitude, amplitudeStep);
  } else {
    renderBlock<false, false>(shared, table, length, inc, incStep, startAmplitude, amplitudeStep);
  }
}

template <bool fm, bool noise>
void Oscillator::renderBlock(OscillatorShared& shared, const float* table, double length,
                             float inc, float incStep, float amp, float amplitudeStep) {
  float* scratch = shared.voiceScratch.data();
  const double m = toSingle(static_cast<double>(fmRatio) * sinePeriod);
  for (int j = 0; j < blockFrames; ++j) {
    if constexpr (fm) fmPhase = wrapModulator(toSingle(fmPhase + m * inc));
    float s = table[static_cast<int32_t>(phase * length)];
    if constexpr (noise) s = s + noiseSample(shared);
    // The product is rounded to single before it is added.
    scratch[j] = scratch[j] + toSingle(0.00025 * amp * s);
    if constexpr (fm) {
      const double modulator = shared.sineTable[static_cast<int32_t>(fmPhase)];
      phase = toSingle(phase + (1 + modulator * fmDepth) * inc);
    } else {
      phase = phase + inc;
    }
    inc = inc + incStep;
    amp = amp + amplitudeStep;
    // fmod keeps the sign, so the phase stays in 2..3 moving forward.
    phase = wrapPhase(phase);
  }
}

}  // namespace tickwave
