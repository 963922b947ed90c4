// The oscillators of a block advanced side by side: the fast form of the plain
// phase step (reference::Oscillator::advancePhase) for rows whose block is ordinary.
#include "fast/oscillator_batch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/flush_denormal.h"
#include "core/numbers.h"
#include "core/sine_table.h"
#include "fast/lane_vectors.h"
#include "fast/oscillator.h"

namespace tickwave {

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
void advanceWithoutFm(OscillatorBatch& batch, const RowChunk& chunk) {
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
struct AdvanceWithoutFm {
  static void run(const RowChunk& chunk, OscillatorBatch& batch) {
    advanceWithoutFm<L>(batch, chunk);
  }
};

template <class L>
struct AdvanceFm {
  static void run(const RowChunk& chunk, OscillatorBatch& batch, const float* sineTable) {
    advanceFm<L>(batch, chunk, sineTable);
  }
};

}  // namespace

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
  RowChunk withoutFm;
  RowChunk fm;
  for (int row = first; row < count; ++row) {
    if (!isOrdinary(*this, row)) {
      advanceOscillatorRow(*this, row, sineTable);
    } else if (oscillator[row]->fmDepth != 0) {
      fm.row[fm.count++] = row;
      if (fm.count == maxChunkRows) advanceChunk<AdvanceFm>(fm, *this, sineTable);
    } else {
      withoutFm.row[withoutFm.count++] = row;
      if (withoutFm.count == maxChunkRows) advanceChunk<AdvanceWithoutFm>(withoutFm, *this);
    }
  }
  if (fm.count != 0) advanceChunk<AdvanceFm>(fm, *this, sineTable);
  if (withoutFm.count != 0) advanceChunk<AdvanceWithoutFm>(withoutFm, *this);
}

}  // namespace tickwave
