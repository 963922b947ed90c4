// The reverberator's tuning, for both engines' Reverb: delay lengths, feedbacks
// and damping of its eight combs and four allpasses.
#pragma once

#include <cstdint>

#include "core/engine_block.h"
#include "core/numbers.h"

namespace tickwave {

inline constexpr int combCount = 8;
inline constexpr int allpassCount = 4;

// Delay times in samples as tuned at 44,100 Hz; each is held as single-precision
// seconds, which falls just short of n / 44,100 for several of them.
inline constexpr int32_t combSamples[combCount] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
inline constexpr int32_t allpassSamples[allpassCount] = {556, 441, 341, 225};

// trunc(float(n / 44,100) * 44,100) samples.
inline int32_t tunedLength(int32_t samples) {
  const float seconds = toSingle(static_cast<double>(samples) / sampleRate);
  return static_cast<int32_t>(static_cast<double>(seconds) * sampleRate);
}

// Combs: feedback 0.95 through a damping filter of halves; allpasses: 0.5 (their
// damping is never read). Left and right are tuned alike.
template <class Reverb>
void tuneReverb(Reverb& reverb) {
  for (int i = 0; i < combCount; ++i) {
    reverb.combs[i].setLength(tunedLength(combSamples[i]));
    reverb.combs[i].feedback = 0.95f;
    reverb.combs[i].dampNew = 0.5f;
    reverb.combs[i].dampOld = 0.5f;
  }
  for (int i = 0; i < allpassCount; ++i) {
    reverb.allpasses[i].setLength(tunedLength(allpassSamples[i]));
    reverb.allpasses[i].feedback = 0.5f;
  }
}

}  // namespace tickwave
