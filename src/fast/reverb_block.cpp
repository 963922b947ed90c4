// The two reverberators over a block: the fast form of reference::Reverb::process.
#include "fast/reverb_block.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/engine_block.h"
#include "core/flush_denormal.h"
#include "core/numbers.h"
#include "fast/lane_vectors.h"

namespace tickwave {

namespace {

constexpr int combLanes = 16;  // eight per side

using Line = Reverb::Line;

// Where the block's 64 samples of a line, from its position on, are read and
// written: in the line itself, or where they wrap at its length, in scratch.
float* openBlock(Line& line, float* scratch) {
  float* start = line.buffer.data() + line.position;
  const int32_t first = std::min(blockFrames, line.length - line.position);
  if (first == blockFrames) return start;
  std::copy_n(start, first, scratch);
  std::copy_n(line.buffer.data(), blockFrames - first, scratch + first);
  return scratch;
}

// Puts the samples of openBlock back where they wrap, and moves on.
void closeBlock(Line& line, const float* block) {
  const int32_t first = std::min(blockFrames, line.length - line.position);
  if (first == blockFrames) {
    line.position = line.position + blockFrames;
  } else {
    std::copy_n(block, first, line.buffer.data() + line.position);
    std::copy_n(block + first, blockFrames - first, line.buffer.data());
    line.position = blockFrames - first;
  }
  if (line.position >= line.length) line.position = 0;
}

// The sixteen combs of both sides, one lane each (left 0 to 7, right 8 to 15).
using CombLanes = Lanes<combLanes>;
using CombFloats = CombLanes::Floats;
using CombDoubles = CombLanes::Doubles;

// Runs the combs through the block. samples[c] holds what comb c reads and
// becomes what it writes back. Each frame's damping filterStore needs the
// previous one, so the sixteen lanes advance together frame by frame.
void runCombs(Line* const* line, const float (*in)[blockFrames], float* const* samples) {
  CombFloats filterStore;
  CombDoubles dampOld;
  CombDoubles dampNew;
  CombDoubles feedback;
  for (int c = 0; c < combLanes; ++c) {
    filterStore[c] = line[c]->filterStore;
    dampOld[c] = line[c]->dampOld;
    dampNew[c] = line[c]->dampNew;
    feedback[c] = line[c]->feedback;
  }
  // Frame by frame, lane by lane: each comb's samples turned sixteen frames at a
  // time; each lane's input is its side's.
  CombFloats out[blockFrames];
  for (int first = 0; first < blockFrames; first += 16) {
    for (int c = 0; c < combLanes; ++c)
      std::memcpy(&out[first + c], samples[c] + first, sizeof(CombFloats));
    transposeLanes16(out + first);
  }
  CombLanes::Ints rightSide;
  for (int c = 0; c < combLanes; ++c) rightSide[c] = c < 8 ? 0 : -1;
  const CombFloats ones = CombFloats{} + 1.0f;  // x * 1 is x, -0 included
  CombFloats input[blockFrames];
  for (int j = 0; j < blockFrames; ++j) input[j] = rightSide ? ones * in[1][j] : ones * in[0][j];
  // The tuned damping halves both terms. Every value a line holds is flushed,
  // so a multiple of 2^-126, and for two such values the double sum of their
  // halves rounds to the same single as their single sum halved: the sum is
  // exact in double unless one term is below 2^-29 of the other, and then
  // neither rounding can land on a halfway point. The damping loop, which
  // every frame waits for, then needs no conversions.
  bool halves = true;
  for (int c = 0; c < combLanes; ++c) {
    halves = halves && line[c]->dampOld == 0.5f && line[c]->dampNew == 0.5f;
  }
  // What each comb writes back: its damped value fed back onto the input,
  // computed in the same frame so the damping chain and this overlap.
  CombFloats written[blockFrames];
  const auto feedBack = [&](int j) {
    CombDoubles fed;
    exactProductSum(TICKWAVE_WIDEN(filterStore, CombLanes), feedback,
                    TICKWAVE_WIDEN(input[j], CombLanes), fed);
    written[j] = TICKWAVE_NARROW(fed, CombLanes);
    flushDenormalLanes(written[j]);
  };
  if (halves) {
    for (int j = 0; j < blockFrames; ++j) {
      filterStore = (filterStore + out[j]) * 0.5f;
      flushDenormalLanes(filterStore);
      feedBack(j);
    }
  } else {
    for (int j = 0; j < blockFrames; ++j) {
      CombDoubles damped = TICKWAVE_WIDEN(out[j], CombLanes) * dampNew;
      exactProductSum(TICKWAVE_WIDEN(filterStore, CombLanes), dampOld, damped, damped);
      filterStore = TICKWAVE_NARROW(damped, CombLanes);
      flushDenormalLanes(filterStore);
      feedBack(j);
    }
  }
  for (int c = 0; c < combLanes; ++c) line[c]->filterStore = filterStore[c];
  for (int first = 0; first < blockFrames; first += 16) {
    transposeLanes16(written + first);
    for (int c = 0; c < combLanes; ++c)
      std::memcpy(samples[c] + first, &written[first + c], sizeof(CombFloats));
  }
}

// The four allpasses in series over the block, in place.
void runAllpasses(Reverb& reverb, float* v) {
  float scratch[blockFrames];
  for (Line& allpass : reverb.allpasses) {
    float* block = openBlock(allpass, scratch);
    const double feedback = allpass.feedback;
    for (int j = 0; j < blockFrames; ++j) {
      const float r = block[j];
      const float a = flushDenormal(v[j]);
      v[j] = r - a;
      block[j] = flushDenormal(toSingle(a + r * feedback));
    }
    closeBlock(allpass, block);
  }
}

}  // namespace

void processReverbBlock(std::array<Reverb, 2>& reverbs, const float* bus, float* master) {
  Line* line[combLanes];
  float scratch[combLanes][blockFrames];
  float* samples[combLanes];
  float in[2][blockFrames];
  float v[2][blockFrames] = {};
  for (int side = 0; side < 2; ++side) {
    for (int j = 0; j < blockFrames; ++j) {
      in[side][j] = flushDenormal(toSingle(bus[2 * j + side] * reverbInputGain));
    }
    for (int i = 0; i < 8; ++i) {
      const int c = 8 * side + i;
      line[c] = &reverbs[side].combs[i];
      samples[c] = openBlock(*line[c], scratch[c]);
      // The comb outputs are summed in comb order.
      for (int j = 0; j < blockFrames; ++j) v[side][j] = v[side][j] + samples[c][j];
    }
  }
  runCombs(line, in, samples);
  for (int c = 0; c < combLanes; ++c) closeBlock(*line[c], samples[c]);
  for (int side = 0; side < 2; ++side) {
    runAllpasses(reverbs[side], v[side]);
    for (int j = 0; j < blockFrames; ++j) {
      master[2 * j + side] = master[2 * j + side] + flushDenormal(v[side][j]);
    }
  }
}

}  // namespace tickwave
