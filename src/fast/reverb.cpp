// Mono reverberator: eight damped feedback combs in parallel, four allpasses in series.
#include "fast/reverb.h"

#include <cstdint>

#include "core/engine_block.h"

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

}  // namespace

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

}  // namespace tickwave
