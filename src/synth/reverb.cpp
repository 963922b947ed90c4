// Mono reverberator: eight damped feedback combs in parallel, four allpasses in series.
#include "synth/reverb.h"

#include <algorithm>
#include <cstdint>

#include "synth/engine_block.h"

namespace tickwave {

namespace {

// Delay times in samples as tuned at 44,100 Hz; each is held as single-precision
// seconds, which falls just short of n / 44,100 for several of them.
constexpr int32_t combSamples[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int32_t allpassSamples[4] = {556, 441, 341, 225};

int32_t lengthOf(int32_t samples) {
  const float seconds = toSingle(static_cast<double>(samples) / sampleRate);
  return static_cast<int32_t>(static_cast<double>(seconds) * sampleRate);
}

constexpr int combLanes = 16;  // eight per side

using Line = Reverb::Line;

// The block's 64 samples of a line, from its position on, wrapping at its length.
void readBlock(const Line& line, float* samples) {
  const int32_t first = std::min(blockFrames, line.length - line.position);
  std::copy_n(line.buffer.data() + line.position, first, samples);
  std::copy_n(line.buffer.data(), blockFrames - first, samples + first);
}

// Writes the block's 64 samples back where readBlock found them and moves on.
void writeBlock(Line& line, const float* samples) {
  const int32_t first = std::min(blockFrames, line.length - line.position);
  std::copy_n(samples, first, line.buffer.data() + line.position);
  std::copy_n(samples + first, blockFrames - first, line.buffer.data());
  line.position = first == blockFrames ? line.position + blockFrames : blockFrames - first;
  if (line.position >= line.length) line.position = 0;
}

struct CombBank {
  Line* line[combLanes];
  // Per lane: what each comb reads, in lane order within each frame, and then
  // the damping filter's memory after each frame.
  float out[blockFrames][combLanes];
  float store[blockFrames][combLanes];
};

// The damping filters' feedback: each frame's filterStore needs the previous
// one, so the sixteen lanes advance together frame by frame.
void runDampingFilters(CombBank& bank) {
  float filterStore[combLanes];
  double dampOld[combLanes];
  double dampNew[combLanes];
  for (int c = 0; c < combLanes; ++c) {
    filterStore[c] = bank.line[c]->filterStore;
    dampOld[c] = bank.line[c]->dampOld;
    dampNew[c] = bank.line[c]->dampNew;
  }
  for (int j = 0; j < blockFrames; ++j) {
    for (int c = 0; c < combLanes; ++c) {
      filterStore[c] = flushDenormal(
          toSingle(filterStore[c] * dampOld[c] + static_cast<double>(bank.out[j][c]) * dampNew[c]));
      bank.store[j][c] = filterStore[c];
    }
  }
  for (int c = 0; c < combLanes; ++c) bank.line[c]->filterStore = filterStore[c];
}

// One side's combs: sums their outputs into sum and writes their lines back.
void finishCombs(CombBank& bank, int firstLane, const float* in, float* sum) {
  for (int c = firstLane; c < firstLane + 8; ++c) {
    for (int j = 0; j < blockFrames; ++j) sum[j] = sum[j] + bank.out[j][c];
  }
  float written[blockFrames];
  for (int c = firstLane; c < firstLane + 8; ++c) {
    const double feedback = bank.line[c]->feedback;
    for (int j = 0; j < blockFrames; ++j) {
      written[j] = flushDenormal(toSingle(bank.store[j][c] * feedback + in[j]));
    }
    writeBlock(*bank.line[c], written);
  }
}

// The four allpasses in series over the block, in place.
void runAllpasses(Reverb& reverb, float* v) {
  float r[blockFrames];
  float written[blockFrames];
  for (Line& allpass : reverb.allpasses) {
    readBlock(allpass, r);
    const double feedback = allpass.feedback;
    for (int j = 0; j < blockFrames; ++j) {
      const float a = flushDenormal(v[j]);
      v[j] = r[j] - a;
      written[j] = flushDenormal(toSingle(a + r[j] * feedback));
    }
    writeBlock(allpass, written);
  }
}

}  // namespace

void processReverbBlock(std::array<Reverb, 2>& reverbs, const float* bus, float* master) {
  CombBank bank;
  float in[2][blockFrames];
  for (int side = 0; side < 2; ++side) {
    for (int j = 0; j < blockFrames; ++j) {
      in[side][j] = flushDenormal(toSingle(static_cast<double>(bus[2 * j + side]) * 0.015));
    }
    for (int i = 0; i < 8; ++i) {
      Line& line = reverbs[side].combs[i];
      bank.line[8 * side + i] = &line;
      float samples[blockFrames];
      readBlock(line, samples);
      for (int j = 0; j < blockFrames; ++j) bank.out[j][8 * side + i] = samples[j];
    }
  }
  runDampingFilters(bank);
  for (int side = 0; side < 2; ++side) {
    float v[blockFrames] = {};
    finishCombs(bank, 8 * side, in[side], v);
    runAllpasses(reverbs[side], v);
    for (int j = 0; j < blockFrames; ++j) {
      master[2 * j + side] = master[2 * j + side] + flushDenormal(v[j]);
    }
  }
}

void Reverb::tune() {
  for (int i = 0; i < 8; ++i) {
    combs[i].setLength(lengthOf(combSamples[i]));
    combs[i].feedback = 0.95f;
    combs[i].dampNew = 0.5f;
    combs[i].dampOld = 0.5f;
  }
  for (int i = 0; i < 4; ++i) {
    allpasses[i].setLength(lengthOf(allpassSamples[i]));
    allpasses[i].feedback = 0.5f;
  }
}

float Reverb::process(float input) {
  const float in = flushDenormal(toSingle(static_cast<double>(input) * 0.015));
  float sum = 0;
  for (Line& comb : combs) sum = sum + comb.combStep(in);
  float v = sum;
  for (Line& allpass : allpasses) v = allpass.allpassStep(v);
  return flushDenormal(v);
}

}  // namespace tickwave
