// Wavetable oscillator with frequency and amplitude ramps, FM and stepped noise.
#include "synth/oscillator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "synth/flush_denormal.h"
#include "synth/lane_vectors.h"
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

// Any row, whatever its values: the steps exactly as defined, one oscillator
// and one sample at a time.
void advanceExact(OscillatorBatch& batch, int row, const float* sineTable) {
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

// Whether a row's block is ordinary: its phase in 2..3, its increment between
// 0 and less than one period per sample throughout (with the FM swing of the
// step included), its modulator within one period and moving forward by less
// than one. Every phase step then lands in 1..4 and every modulator step in
// 0..2 periods, where wrapping is one exact select. Everything else, including
// a note's first block and any NaN, takes advanceExact.
bool isOrdinary(const OscillatorBatch& batch, int row) {
  const Oscillator& osc = *batch.oscillator[row];
  const double inc = batch.inc[row];
  const double ramp = blockFrames * static_cast<double>(batch.incStep[row]) * 1.001;
  const double lowest = inc + (ramp < 0 ? ramp : 0);
  const double highest = inc + (ramp > 0 ? ramp : 0);
  if (!(osc.phase >= 2 && osc.phase < 3 && lowest >= 0)) return false;
  if (osc.fmDepth == 0) return highest < 0.999;
  const double m = toSingle(static_cast<double>(osc.fmRatio) * sinePeriod);
  const double swing = 1 + std::fabs(static_cast<double>(osc.fmDepth));
  return swing * highest < 0.999 && osc.fmPhase >= 0 && osc.fmPhase < sinePeriod && m >= 0 &&
         m * highest < 0.999 * sinePeriod;
}

// Up to sixteen ordinary rows side by side, one per vector lane, in vectors as
// wide as the chunk needs; lanes left over hold a still oscillator (phase 2, no increment, no
// modulation) whose results are never read.
constexpr int maxChunkRows = 16;

struct RowChunk {
  int row[maxChunkRows];
  int count = 0;
};

template <class L>
void storeReadPhases(OscillatorBatch& batch, const RowChunk& chunk, typename L::Floats* readPhase) {
  if constexpr (L::width == 16) {
    // Sixteen frames at a time, turned so each row's frames lie together.
    for (int first = 0; first < blockFrames; first += 16) {
      transposeLanes16(readPhase + first);
      for (int o = 0; o < chunk.count; ++o) {
        std::memcpy(batch.readPhase[chunk.row[o]] + first, &readPhase[first + o],
                    sizeof(float) * 16);
      }
    }
  } else {
    for (int o = 0; o < chunk.count; ++o) {
      float* row = batch.readPhase[chunk.row[o]];
      for (int j = 0; j < blockFrames; ++j) row[j] = readPhase[j][o];
    }
  }
}

// Ordinary rows without FM: next = phase + inc lies in 2..4.
template <class L>
void advancePlain(OscillatorBatch& batch, const RowChunk& chunk) {
  using Floats = typename L::Floats;
  Floats phase = {};
  Floats inc = {};
  Floats incStep = {};
  phase += 2;
  for (int o = 0; o < chunk.count; ++o) {
    phase[o] = batch.oscillator[chunk.row[o]]->phase;
    inc[o] = batch.inc[chunk.row[o]];
    incStep[o] = batch.incStep[chunk.row[o]];
  }
  Floats readPhase[blockFrames];
  for (int j = 0; j < blockFrames; ++j) {
    readPhase[j] = phase;
    const Floats next = phase + inc;
    inc = inc + incStep;
    selectComputed(next >= 3, next - 1, next, phase);
  }
  for (int o = 0; o < chunk.count; ++o) batch.oscillator[chunk.row[o]]->phase = phase[o];
  storeReadPhases<L>(batch, chunk, readPhase);
}

// Ordinary rows with FM. The sine table is far larger than the caches, so each
// frame's modulator positions are found a few frames before the phases that
// wait for their sine values.
template <class L>
void advanceFm(OscillatorBatch& batch, const RowChunk& chunk, const float* sineTable) {
  using Floats = typename L::Floats;
  using Doubles = typename L::Doubles;
  Doubles m = {};
  Floats fmPhase = {};
  Floats inc = {};
  Floats incStep = {};
  Floats phase = {};
  Doubles depth = {};
  phase += 2;
  for (int o = 0; o < chunk.count; ++o) {
    const Oscillator& osc = *batch.oscillator[chunk.row[o]];
    m[o] = toSingle(static_cast<double>(osc.fmRatio) * sinePeriod);
    fmPhase[o] = osc.fmPhase;
    inc[o] = batch.inc[chunk.row[o]];
    incStep[o] = batch.incStep[chunk.row[o]];
    phase[o] = osc.phase;
    depth[o] = osc.fmDepth;
  }

  // The modulator runs a few frames ahead of the phase, in the same loop: its
  // sine values are requested as soon as their positions are known, so the
  // fetches from the large table overlap the arithmetic, and the modulator's
  // and the phase's dependency chains overlap each other.
  constexpr float period = sinePeriod;
  constexpr int ahead = 8;
  Doubles incAt[blockFrames];
  typename L::Ints sineIndex[blockFrames];
  const auto advanceModulator = [&](int j) {
    incAt[j] = TICKWAVE_WIDEN(inc, L);
    const Floats next = TICKWAVE_NARROW(TICKWAVE_WIDEN(fmPhase, L) + m * incAt[j], L);
    selectComputed(next >= period, next - period, next, fmPhase);
    sineIndex[j] = TICKWAVE_TRUNCATE(fmPhase, L);
    inc = inc + incStep;
    for (int o = 0; o < L::width; ++o) __builtin_prefetch(sineTable + sineIndex[j][o]);
  };
  for (int j = 0; j < ahead; ++j) advanceModulator(j);
  Floats readPhase[blockFrames];
  for (int j = 0; j < blockFrames; ++j) {
    if (j + ahead < blockFrames) advanceModulator(j + ahead);
    // Every lane is read, still ones too (their modulator stays at entry 0), so
    // the reads of a frame can be one gather: for four lanes that is faster
    // than four loads, for more it measured slower.
    Floats modulator = {};
    if constexpr (L::width == 4) {
      gatherFour(sineTable, sineIndex[j], modulator);
    } else {
      for (int o = 0; o < L::width; ++o) modulator[o] = sineTable[sineIndex[j][o]];
    }
    readPhase[j] = phase;
    const Doubles step = (1 + TICKWAVE_WIDEN(modulator, L) * depth) * incAt[j];
    const Floats next = TICKWAVE_NARROW(TICKWAVE_WIDEN(phase, L) + step, L);
    // A backward step lands in 1..2: fmod(x, 1) + 2 is then x + 1.
    Floats forward;
    selectComputed(next >= 3, next - 1, next, forward);
    selectComputed(next < 2, next + 1, forward, phase);
  }
  for (int o = 0; o < chunk.count; ++o) {
    batch.oscillator[chunk.row[o]]->fmPhase = fmPhase[o];
    batch.oscillator[chunk.row[o]]->phase = phase[o];
  }
  storeReadPhases<L>(batch, chunk, readPhase);
}

// A chunk in the narrowest vectors that hold it.
template <template <class> class Advance, class... Args>
void advanceChunk(RowChunk& chunk, Args&&... args) {
  if (chunk.count <= 4) {
    Advance<Lanes<4>>::run(chunk, args...);
  } else if (chunk.count <= 8) {
    Advance<Lanes<8>>::run(chunk, args...);
  } else {
    Advance<Lanes<maxChunkRows>>::run(chunk, args...);
  }
  chunk.count = 0;
}

template <class L>
struct AdvancePlain {
  static void run(const RowChunk& chunk, OscillatorBatch& batch) { advancePlain<L>(batch, chunk); }
};

template <class L>
struct AdvanceFm {
  static void run(const RowChunk& chunk, OscillatorBatch& batch, const float* sineTable) {
    advanceFm<L>(batch, chunk, sineTable);
  }
};

}  // namespace

float Oscillator::noiseSample(RenderScratch& scratch, float readPhase) {
  if (!noiseOn) return 0;
  // A phase that wrapped or moved back draws the next value.
  if (noiseLastPhase >= readPhase) {
    noisePrev = noiseNext;
    scratch.noiseState = scratch.noiseState * 16'807u;
    // The low 23 bits as a fraction: a value in [0, 1) with 2^23 steps.
    const float v = static_cast<float>(scratch.noiseState & 0x7fffffu) / 8'388'608.0f;
    noiseNext = v;
    noiseSlope = v - noisePrev;
  }
  noiseLastPhase = readPhase;
  // Extrapolated by the stored phase itself (2 to 3 while moving forward).
  return toSingle(noisePrev + static_cast<double>(noiseSlope) * readPhase);
}

// 16,807^n modulo 2^32: the generator's state n draws on.
constexpr std::array<uint32_t, blockFrames + 1> noisePowers = [] {
  std::array<uint32_t, blockFrames + 1> p{};
  p[0] = 1;
  for (int n = 1; n <= blockFrames; ++n) p[n] = p[n - 1] * 16'807u;
  return p;
}();

namespace {

// Bit j set: the noise draws at sample j, where its phase wrapped or moved back.
uint64_t drawMask(float lastPhase, const float* readPhase) {
  using Floats = Lanes<16>::Floats;
  Floats previous = Floats{} + lastPhase;  // lane 15: the phase before the group
  uint64_t draws = 0;
  for (int first = 0; first < blockFrames; first += 16) {
    Floats now;
    std::memcpy(&now, readPhase + first, sizeof now);
    // Each sample's phase beside the one before it.
    const Floats was = __builtin_shufflevector(previous, now, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                                               24, 25, 26, 27, 28, 29, 30);
    draws |= static_cast<uint64_t>(atLeastMask(was, now)) << first;
    previous = now;
  }
  return draws;
}

// drawn[j]: the draws made up to and including sample j, the bits of the mask
// up to j: no loop carries a running count from sample to sample.
void countDraws(uint64_t draws, int32_t* drawn) {
  for (int j = 0; j < blockFrames; ++j) {
    drawn[j] = std::popcount(draws << (blockFrames - 1 - j));
  }
}

}  // namespace

int32_t Oscillator::noiseDraws(const float* readPhase) const {
  if (!noiseOn) return 0;
  return std::popcount(drawMask(noiseLastPhase, readPhase));
}

void Oscillator::addNoise(RenderScratch& scratch, const float* readPhase, float* s) {
  // noiseSample over the block. Where the phase wraps differs for every
  // oscillator and sample, so rather than branch on it, the draws are counted
  // first: sample j then holds the value of draw drawn[j] as its next value
  // and that of the draw before as its previous one, where draw 0 is the value
  // the block starts with and draw n is the state n multiplications on.
  const uint64_t draws = drawMask(noiseLastPhase, readPhase);
  const int32_t count = std::popcount(draws);
  int32_t drawn[blockFrames];
  countDraws(draws, drawn);
  const uint32_t state = scratch.noiseState;
  float value[blockFrames + 1];
  value[0] = noiseNext;
  for (int n = 1; n <= count; ++n) {
    // The low 23 bits as a fraction: a value in [0, 1) with 2^23 steps.
    value[n] = static_cast<float>((state * noisePowers[n]) & 0x7fffffu) / 8'388'608.0f;
  }
  // After n draws the noise extrapolates from prevAfter[n] along slopeAfter[n].
  // Sixteen entries past the last draw stay readable (and are never chosen).
  constexpr int spare = 16;
  float prevAfter[blockFrames + 1 + spare];
  float slopeAfter[blockFrames + 1 + spare];
  prevAfter[0] = noisePrev;
  slopeAfter[0] = noiseSlope;
  for (int n = 1; n <= count; ++n) {
    prevAfter[n] = value[n - 1];
    slopeAfter[n] = value[n] - value[n - 1];
  }
  std::fill_n(prevAfter + count + 1, spare, 0.0f);
  std::fill_n(slopeAfter + count + 1, spare, 0.0f);
  // Sixteen samples at a time. A sample draws at most once, so the samples of
  // one group use entries k0 to k0 + 16, where k0 is the count before the
  // group: two vectors of entries and one permute per value instead of a
  // lookup per sample.
  using L = Lanes<16>;
  for (int first = 0; first < blockFrames; first += 16) {
    const int32_t k0 = first == 0 ? 0 : drawn[first - 1];
    L::Floats lowPrev;
    L::Floats lowSlope;
    L::Ints index;
    L::Floats at;  // read phases
    L::Floats out;
    std::memcpy(&lowPrev, prevAfter + k0, sizeof lowPrev);
    std::memcpy(&lowSlope, slopeAfter + k0, sizeof lowSlope);
    std::memcpy(&index, drawn + first, sizeof index);
    std::memcpy(&at, readPhase + first, sizeof at);
    std::memcpy(&out, s + first, sizeof out);
    const L::Floats highPrev = L::Floats{} + prevAfter[k0 + 16];
    const L::Floats highSlope = L::Floats{} + slopeAfter[k0 + 16];
    index -= k0;
    L::Floats prev;
    L::Floats slope;
    selectLanes(lowPrev, highPrev, index, prev);
    selectLanes(lowSlope, highSlope, index, slope);
    // Extrapolated by the stored phase itself (2 to 3 while moving forward).
    out += TICKWAVE_NARROW(
        TICKWAVE_WIDEN(prev, L) + TICKWAVE_WIDEN(slope, L) * TICKWAVE_WIDEN(at, L), L);
    std::memcpy(s + first, &out, sizeof out);
  }
  scratch.noiseState = state * noisePowers[count];
  noisePrev = prevAfter[count];
  noiseNext = value[count];
  noiseSlope = slopeAfter[count];
  noiseLastPhase = readPhase[blockFrames - 1];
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

int OscillatorBatch::add(Oscillator& osc, float startFrequency, float frequencyStep) {
  const int row = count++;
  const int k = chooseTable(osc, startFrequency);
  oscillator[row] = &osc;
  table[row] = osc.tables[k];
  length[row] = static_cast<float>(osc.tableLengths[k]);
  inc[row] = flushDenormal(toSingle(static_cast<double>(startFrequency) / sampleRate));
  incStep[row] = flushDenormal(toSingle(static_cast<double>(frequencyStep) / sampleRate));
  return row;
}

void OscillatorBatch::advance(const float* sineTable, int first) {
  RowChunk plain;
  RowChunk fm;
  for (int row = first; row < count; ++row) {
    if (!isOrdinary(*this, row)) {
      advanceExact(*this, row, sineTable);
    } else if (oscillator[row]->fmDepth != 0) {
      fm.row[fm.count++] = row;
      if (fm.count == maxChunkRows) advanceChunk<AdvanceFm>(fm, *this, sineTable);
    } else {
      plain.row[plain.count++] = row;
      if (plain.count == maxChunkRows) advanceChunk<AdvancePlain>(plain, *this);
    }
  }
  if (fm.count != 0) advanceChunk<AdvanceFm>(fm, *this, sineTable);
  if (plain.count != 0) advanceChunk<AdvancePlain>(plain, *this);
}

void scaleAmplitude(float start, float step, double* scaled) {
  // The amplitude ramps in single precision; 0.00025 * amplitude is the first
  // product of each sample's 0.00025 * amplitude * s, formed in double.
  if (step == 0 && !std::signbit(start)) {
    // start + 0 is start: a held level needs no chain of additions.
    std::fill_n(scaled, blockFrames, 0.00025 * start);
    return;
  }
  float a = start;
  for (int j = 0; j < blockFrames; ++j, a = a + step) scaled[j] = 0.00025 * a;
}

}  // namespace tickwave
