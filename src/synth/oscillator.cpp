// Wavetable oscillator with frequency and amplitude ramps, FM and stepped noise.
#include "synth/oscillator.h"

#include <cmath>
#include <memory>
#include <utility>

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

// Lanes advance in chunks of this many, side by side.
constexpr int chunkLanes = 16;

// Lanes without FM: the phase moves by the increment, which ramps by incStep.
void advancePlain(OscillatorLanes& lanes, const int* lane, int count) {
  float phase[chunkLanes];
  float inc[chunkLanes];
  float incStep[chunkLanes];
  float* readPhase[chunkLanes];
  for (int o = 0; o < count; ++o) {
    phase[o] = lanes.oscillator[lane[o]]->phase;
    inc[o] = lanes.inc[lane[o]];
    incStep[o] = lanes.incStep[lane[o]];
    readPhase[o] = lanes.readPhase[lane[o]];
  }
  for (int j = 0; j < blockFrames; ++j) {
    for (int o = 0; o < count; ++o) {
      readPhase[o][j] = phase[o];
      const float next = phase[o] + inc[o];
      inc[o] = inc[o] + incStep[o];
      // fmod keeps the sign, so the phase stays in 2..3 moving forward.
      phase[o] = wrapPhase(next);
    }
  }
  for (int o = 0; o < count; ++o) lanes.oscillator[lane[o]]->phase = phase[o];
}

// Lanes with FM: the modulator runs at fmRatio times the carrier's current
// frequency and steers the phase step, which goes backwards wherever the
// modulator sine is below -1 / fmDepth. The sine table is far larger than the
// caches, so all the chunk's modulator positions are found first and fetched in
// one pass, where the fetches overlap, before the phases that wait for them.
void advanceFm(OscillatorLanes& lanes, const int* lane, int count, const float* sineTable) {
  float incAt[chunkLanes][blockFrames];
  int32_t sineIndex[chunkLanes][blockFrames];
  for (int o = 0; o < count; ++o) {
    const Oscillator& osc = *lanes.oscillator[lane[o]];
    const double m = toSingle(static_cast<double>(osc.fmRatio) * sinePeriod);
    float fmPhase = osc.fmPhase;
    float inc = lanes.inc[lane[o]];
    const float incStep = lanes.incStep[lane[o]];
    for (int j = 0; j < blockFrames; ++j) {
      incAt[o][j] = inc;
      fmPhase = wrapModulator(toSingle(fmPhase + m * inc));
      sineIndex[o][j] = static_cast<int32_t>(fmPhase);
      inc = inc + incStep;
    }
    lanes.oscillator[lane[o]]->fmPhase = fmPhase;
  }
  float modulator[chunkLanes][blockFrames];
  for (int o = 0; o < count; ++o) {
    for (int j = 0; j < blockFrames; ++j) modulator[o][j] = sineTable[sineIndex[o][j]];
  }
  float phase[chunkLanes];
  double depth[chunkLanes];
  float* readPhase[chunkLanes];
  for (int o = 0; o < count; ++o) {
    phase[o] = lanes.oscillator[lane[o]]->phase;
    depth[o] = lanes.oscillator[lane[o]]->fmDepth;
    readPhase[o] = lanes.readPhase[lane[o]];
  }
  for (int j = 0; j < blockFrames; ++j) {
    for (int o = 0; o < count; ++o) {
      readPhase[o][j] = phase[o];
      phase[o] = wrapPhase(toSingle(phase[o] + (1 + modulator[o][j] * depth[o]) * incAt[o][j]));
    }
  }
  for (int o = 0; o < count; ++o) lanes.oscillator[lane[o]]->phase = phase[o];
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

void Oscillator::addSamples(const OscillatorLanes& lanes, int lane, const float* amplitude,
                            OscillatorShared& shared, float* sum) {
  const float* table = lanes.table[lane];
  const double length = lanes.length[lane];
  const float* readPhase = lanes.readPhase[lane];
  float s[blockFrames];
  for (int j = 0; j < blockFrames; ++j) s[j] = table[static_cast<int32_t>(readPhase[j] * length)];
  if (noiseOn) {
    for (int j = 0; j < blockFrames; ++j) s[j] = s[j] + noiseSample(shared, readPhase[j]);
  }
  // The product is rounded to single before it is added.
  for (int j = 0; j < blockFrames; ++j) sum[j] = sum[j] + toSingle(0.00025 * amplitude[j] * s[j]);
}

void Oscillator::render(OscillatorShared& shared, float startFrequency, float frequencyStep,
                        float startAmplitude, float amplitudeStep) {
  renderUnison(this, 1, &startFrequency, &frequencyStep, startAmplitude, amplitudeStep, shared);
}

int OscillatorLanes::add(Oscillator& osc, float startFrequency, float frequencyStep) {
  const int lane = count++;
  const int k = chooseTable(osc, startFrequency);
  oscillator[lane] = &osc;
  table[lane] = osc.tables[k];
  length[lane] = static_cast<float>(osc.tableLengths[k]);
  inc[lane] = flushDenormal(toSingle(static_cast<double>(startFrequency) / sampleRate));
  incStep[lane] = flushDenormal(toSingle(static_cast<double>(frequencyStep) / sampleRate));
  return lane;
}

void OscillatorLanes::advance(const float* sineTable) {
  int plain[chunkLanes];
  int fm[chunkLanes];
  int plainCount = 0;
  int fmCount = 0;
  for (int lane = 0; lane < count; ++lane) {
    if (oscillator[lane]->fmDepth != 0) {  // a NaN depth counts as FM on
      fm[fmCount++] = lane;
      if (fmCount == chunkLanes) advanceFm(*this, fm, std::exchange(fmCount, 0), sineTable);
    } else {
      plain[plainCount++] = lane;
      if (plainCount == chunkLanes) advancePlain(*this, plain, std::exchange(plainCount, 0));
    }
  }
  if (fmCount != 0) advanceFm(*this, fm, fmCount, sineTable);
  if (plainCount != 0) advancePlain(*this, plain, plainCount);
}

void renderUnison(Oscillator* oscillators, int count, const float* startFrequency,
                  const float* frequencyStep, float startAmplitude, float amplitudeStep,
                  OscillatorShared& shared) {
  OscillatorLanes& lanes = shared.oscillatorLanes;
  lanes.clear();
  for (int o = 0; o < count; ++o) lanes.add(oscillators[o], startFrequency[o], frequencyStep[o]);
  lanes.advance(shared.sineTable);
  float amplitude[blockFrames];
  rampAmplitude(startAmplitude, amplitudeStep, amplitude);
  for (int o = 0; o < count; ++o) {
    oscillators[o].addSamples(lanes, o, amplitude, shared, shared.voiceScratch.data());
  }
}

void rampAmplitude(float start, float step, float* amplitude) {
  float a = start;
  for (int j = 0; j < blockFrames; ++j, a = a + step) amplitude[j] = a;
}

}  // namespace tickwave
