// Wavetable oscillator with frequency and amplitude ramps, FM and stepped noise.
#include "synth/oscillator.h"

#include <cmath>

#include "synth/flush_denormal.h"
#include "synth/numbers.h"

namespace tickwave {

const float* sharedSineTable() {
  // Built once and only read afterwards, so every engine may share it. It is
  // never freed: the player's streaming thread renders until the process ends,
  // and a table freed by the exit-time destructors could still be read by it.
  static const float* const table = [] {
    float* t = new float[sinePeriod + 1];
    for (int32_t i = 0; i <= sinePeriod; ++i) {
      t[i] = toSingle(std::sin(2 * (static_cast<double>(i) / sinePeriod) * pi));
    }
    return t;
  }();
  return table;
}

namespace {

// fmod(phase, 1) + 2, rounded to single precision. fmod(x, 1) is exactly
// x - trunc(x) for every float x (up to the sign of a zero result, which the
// added 2 removes), so the result is x + (2 - trunc(x)) rounded once: for a
// phase in 2..4, the phase itself or the phase less one, both exact.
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

void advanceOscillatorRow(OscillatorBatch& batch, int row, const float* sineTable) {
  Oscillator& osc = *batch.oscillator[row];
  float* readPhase = batch.readPhase[row];
  float inc = batch.inc[row];
  const float incStep = batch.incStep[row];
  const bool fm = osc.fmDepth != 0;  // a NaN depth counts as FM on
  // The modulator runs at fmRatio times the carrier's current frequency.
  const double m = toSingle(static_cast<double>(osc.fmRatio) * sinePeriod);
  const double depth = osc.fmDepth;
  for (int j = 0; j < blockFrames; ++j) {
    readPhase[j] = osc.phase;
    float next;
    if (fm) {
      // The modulator steers the phase step, which goes backwards wherever the
      // modulator sine is below -1 / fmDepth.
      osc.fmPhase = wrapModulator(toSingle(osc.fmPhase + m * inc));
      const float modulator = sineTable[static_cast<int32_t>(osc.fmPhase)];
      next = toSingle(osc.phase + (1 + modulator * depth) * inc);
    } else {
      next = osc.phase + inc;
    }
    inc = inc + incStep;
    // fmod keeps the sign, so the phase stays in 2..3 moving forward.
    osc.phase = wrapPhase(next);
  }
}

void Oscillator::addSamples(const OscillatorBatch& batch, int row, const double* scaledAmplitude,
                            RenderScratch& scratch, float* sum) {
  const float* table = batch.table[row];
  const double length = batch.length[row];
  const float* readPhase = batch.readPhase[row];
  int32_t position[blockFrames];
  for (int j = 0; j < blockFrames; ++j) position[j] = static_cast<int32_t>(readPhase[j] * length);
  float s[blockFrames];
  for (int j = 0; j < blockFrames; ++j) s[j] = table[position[j]];
  if (noiseOn) addNoise(scratch, readPhase, s);
  // The product is rounded to single before it is added.
  for (int j = 0; j < blockFrames; ++j) sum[j] = sum[j] + toSingle(scaledAmplitude[j] * s[j]);
}

void scaleAmplitude(float start, float step, double* scaled) {
  // The amplitude ramps in single precision; oscillatorGain * amplitude is the
  // first product of each sample's oscillatorGain * amplitude * s, formed in
  // double.
  if (step == 0 && !std::signbit(start)) {
    // start + 0 is start: a held level needs no chain of additions.
    std::fill_n(scaled, blockFrames, oscillatorGain * start);
    return;
  }
  float a = start;
  for (int j = 0; j < blockFrames; ++j, a = a + step) scaled[j] = oscillatorGain * a;
}

}  // namespace tickwave
