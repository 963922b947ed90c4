// An oscillator's noise over a block: the fast form of reference::Oscillator::noiseSample.
#include <array>
#include <bit>
#include <cstring>

#include "core/numbers.h"
#include "fast/lane_vectors.h"
#include "fast/oscillator.h"
#include "fast/render_context.h"

namespace tickwave {

// noiseMultiplier^n modulo 2^32: the generator's state n draws on.
namespace {

constexpr std::array<uint32_t, blockFrames + 1> noisePowers = [] {
  std::array<uint32_t, blockFrames + 1> p{};
  p[0] = 1;
  for (int n = 1; n <= blockFrames; ++n) p[n] = p[n - 1] * noiseMultiplier;
  return p;
}();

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

void Oscillator::addNoise(RenderContext& context, const float* readPhase, float* s) {
  // noiseSample over the block. Where the phase wraps differs for every
  // oscillator and sample, so rather than branch on it, the draws are counted
  // first: sample j then holds the value of draw drawn[j] as its next value
  // and that of the draw before as its previous one, where draw 0 is the value
  // the block starts with and draw n is the state n multiplications on.
  const uint64_t draws = drawMask(noiseLastPhase, readPhase);
  const int32_t count = std::popcount(draws);
  int32_t drawn[blockFrames];
  countDraws(draws, drawn);
  const uint32_t state = context.noiseState;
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
  context.noiseState = state * noisePowers[count];
  noisePrev = prevAfter[count];
  noiseNext = value[count];
  noiseSlope = slopeAfter[count];
  noiseLastPhase = readPhase[blockFrames - 1];
}

}  // namespace tickwave
