// Wavetable oscillator with frequency and amplitude ramps, FM and stepped noise.
#include "fast/oscillator.h"

#include <algorithm>
#include <cmath>

#include "core/flush_denormal.h"
#include "core/numbers.h"
#include "fast/phase_wrap.h"
#include "fast/render_context.h"

namespace tickwave {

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
      osc.fmPhase = wrapModulatorShortcut(toSingle(osc.fmPhase + m * inc));
      const float modulator = sineTable[static_cast<int32_t>(osc.fmPhase)];
      next = toSingle(osc.phase + (1 + modulator * depth) * inc);
    } else {
      next = osc.phase + inc;
    }
    inc = inc + incStep;
    // fmod keeps the sign, so the phase stays in 2..3 moving forward.
    osc.phase = wrapPhaseShortcut(next);
  }
}

void Oscillator::addSamples(const OscillatorBatch& batch, int row, const double* scaledAmplitude,
                            RenderContext& context, float* sum) {
  const float* table = batch.table[row];
  const double length = batch.length[row];
  const float* readPhase = batch.readPhase[row];
  int32_t position[blockFrames];
  for (int j = 0; j < blockFrames; ++j) position[j] = static_cast<int32_t>(readPhase[j] * length);
  float s[blockFrames];
  for (int j = 0; j < blockFrames; ++j) s[j] = table[position[j]];
  if (noiseOn) addNoise(context, readPhase, s);
  // The product is rounded to single before it is added.
  for (int j = 0; j < blockFrames; ++j) sum[j] = sum[j] + toSingle(scaledAmplitude[j] * s[j]);
}

namespace {

// Shortcut, the held-amplitude skip: a ramp with no step (+0 or -0) from a
// start without its sign bit set stays at start, since start + 0 is start, so
// every value is the same and needs no chain of additions. (From -0 the first
// addition of +0 gives +0, so -0 takes the plain ramp.)
bool heldAmplitudeSkip(float start, float step, double* scaled) {
  if (step != 0 || std::signbit(start)) return false;
  std::fill_n(scaled, blockFrames, oscillatorGain * start);
  return true;
}

}  // namespace

void scaleAmplitude(float start, float step, double* scaled) {
  if (heldAmplitudeSkip(start, step, scaled)) return;
  // The amplitude ramps in single precision; oscillatorGain * amplitude is the
  // first product of each sample's oscillatorGain * amplitude * s, formed in
  // double.
  float a = start;
  for (int j = 0; j < blockFrames; ++j, a = a + step) scaled[j] = oscillatorGain * a;
}

}  // namespace tickwave
