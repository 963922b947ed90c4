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

namespace {

// The first table from the top whose period is at least two periods of the start
// frequency (88,200 / a samples). A start frequency that is not finite or not
// above 0 would pick an empty table, so it reads table 0.
int chooseTable(const Oscillator& osc, float startFrequency) {
  if (!(startFrequency > 0) || !std::isfinite(startFrequency)) return 0;
  const double periodLimit = 88'200.0 / startFrequency;
  for (int k = tableCount - 1; k >= 1; --k) {
    if (osc.tableLengths[k] >= periodLimit) return k;
  }
  return 0;
}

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

struct Unison {
  const float* table[maxUnison];
  double length[maxUnison];
  float inc[maxUnison];  // phase increment per sample at the block start, in periods
  float incStep[maxUnison];
  float amp[blockFrames];
  // Per oscillator and sample: the increment, the modulator sine (with FM) and
  // the phase at which the sample reads its table.
  float incAt[maxUnison][blockFrames];
  float modulator[maxUnison][blockFrames];
  float readPhase[maxUnison][blockFrames];
};

// Runs each oscillator's modulator through the block and fetches its sine
// values. The sine table is far larger than the caches, so the fetches are
// issued here, away from the phase arithmetic that waits for them.
void advanceModulators(Oscillator* osc, int count, Unison& u, const float* sineTable) {
  // The modulator runs at fmRatio times the carrier's current frequency.
  const double m = toSingle(static_cast<double>(osc[0].fmRatio) * sinePeriod);
  float fmPhase[maxUnison];
  float inc[maxUnison];
  for (int o = 0; o < count; ++o) {
    fmPhase[o] = osc[o].fmPhase;
    inc[o] = u.inc[o];
  }
  for (int j = 0; j < blockFrames; ++j) {
    for (int o = 0; o < count; ++o) {
      u.incAt[o][j] = inc[o];
      fmPhase[o] = wrapModulator(toSingle(fmPhase[o] + m * inc[o]));
      u.modulator[o][j] = sineTable[static_cast<int32_t>(fmPhase[o])];
      inc[o] = inc[o] + u.incStep[o];
    }
  }
  for (int o = 0; o < count; ++o) osc[o].fmPhase = fmPhase[o];
}

// Advances the phases of all oscillators side by side and records where each
// sample reads. With FM the modulator steers the phase step, which goes
// backwards wherever the modulator sine is below -1 / fmDepth.
template <bool fm>
void advancePhases(Oscillator* osc, int count, Unison& u) {
  float phase[maxUnison];
  for (int o = 0; o < count; ++o) phase[o] = osc[o].phase;
  const double depth = osc[0].fmDepth;
  for (int j = 0; j < blockFrames; ++j) {
    for (int o = 0; o < count; ++o) {
      u.readPhase[o][j] = phase[o];
      float next;
      if constexpr (fm) {
        next = toSingle(phase[o] + (1 + u.modulator[o][j] * depth) * u.incAt[o][j]);
      } else {
        next = phase[o] + u.inc[o];
        u.inc[o] = u.inc[o] + u.incStep[o];
      }
      // fmod keeps the sign, so the phase stays in 2..3 moving forward.
      phase[o] = wrapPhase(next);
    }
  }
  for (int o = 0; o < count; ++o) osc[o].phase = phase[o];
}

// Reads the tables (and the noise) at the recorded phases and adds each sample,
// scaled by the amplitude ramp, into the scratch buffer.
template <bool noise>
void addSamples(Oscillator& osc, int o, const Unison& u, OscillatorShared& shared) {
  float* scratch = shared.voiceScratch.data();
  const float* table = u.table[o];
  const double length = u.length[o];
  for (int j = 0; j < blockFrames; ++j) {
    const float readPhase = u.readPhase[o][j];
    float s = table[static_cast<int32_t>(readPhase * length)];
    if constexpr (noise) s = s + osc.noiseSample(shared, readPhase);
    // The product is rounded to single before it is added.
    scratch[j] = scratch[j] + toSingle(0.00025 * u.amp[j] * s);
  }
}

}  // namespace

float Oscillator::noiseSample(OscillatorShared& shared, float readPhase) {
  if (!noiseOn) return 0;
  // A phase that wrapped or moved back draws the next value.
  if (noiseLastPhase >= readPhase) {
    noisePrev = noiseNext;
    shared.noiseState = shared.noiseState * 16'807u;
    // The low 23 bits as a fraction: a value in [0, 1) with 2^23 steps.
    const float v = static_cast<float>(shared.noiseState & 0x7fffffu) / 8'388'608.0f;
    noiseNext = v;
    noiseSlope = v - noisePrev;
  }
  noiseLastPhase = readPhase;
  // Extrapolated by the stored phase itself (2 to 3 while moving forward).
  return toSingle(noisePrev + static_cast<double>(noiseSlope) * readPhase);
}

void Oscillator::render(OscillatorShared& shared, float startFrequency, float frequencyStep,
                        float startAmplitude, float amplitudeStep) {
  renderUnison(this, 1, &startFrequency, &frequencyStep, startAmplitude, amplitudeStep, shared);
}

void renderUnison(Oscillator* oscillators, int count, const float* startFrequency,
                  const float* frequencyStep, float startAmplitude, float amplitudeStep,
                  OscillatorShared& shared) {
  Unison u;
  for (int o = 0; o < count; ++o) {
    const int k = chooseTable(oscillators[o], startFrequency[o]);
    u.table[o] = oscillators[o].tables[k];
    u.length[o] = static_cast<float>(oscillators[o].tableLengths[k]);
    u.inc[o] = flushDenormal(toSingle(static_cast<double>(startFrequency[o]) / sampleRate));
    u.incStep[o] = flushDenormal(toSingle(static_cast<double>(frequencyStep[o]) / sampleRate));
  }
  float amp = startAmplitude;
  for (int j = 0; j < blockFrames; ++j, amp = amp + amplitudeStep) u.amp[j] = amp;

  // Every oscillator of a voice has the same FM and noise settings.
  if (oscillators[0].fmDepth != 0) {  // a NaN depth counts as FM on
    advanceModulators(oscillators, count, u, shared.sineTable);
    advancePhases<true>(oscillators, count, u);
  } else {
    advancePhases<false>(oscillators, count, u);
  }
  for (int o = 0; o < count; ++o) {
    if (oscillators[o].noiseOn) {
      addSamples<true>(oscillators[o], o, u, shared);
    } else {
      addSamples<false>(oscillators[o], o, u, shared);
    }
  }
}

}  // namespace tickwave
