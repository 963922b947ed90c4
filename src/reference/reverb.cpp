// Mono reverberator: eight damped feedback combs in parallel, four allpasses in series.
#include "reference/reverb.h"

#include <cstdint>

#include "core/engine_block.h"
#include "core/flush_denormal.h"
#include "core/numbers.h"

namespace tickwave::reference {

namespace {

// Delay times as tuned at 44,100 Hz, in samples. Each is held as single-precision
// seconds, which falls just short of n / 44,100 for several of them.
constexpr int32_t combSamples[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int32_t allpassSamples[4] = {556, 441, 341, 225};

// trunc(float(n / 44,100) * 44,100) samples.
int32_t tunedLength(int32_t samples) {
  const float seconds = toSingle(static_cast<double>(samples) / sampleRate);
  return static_cast<int32_t>(static_cast<double>(seconds) * sampleRate);
}

}  // namespace

// Combs: feedback 0.95 through a damping filter of halves; allpasses: 0.5 (their
// damping is never read). Left and right are tuned alike.
Reverb::Reverb() {
  for (int i = 0; i < 8; ++i) {
    combs[i].length = tunedLength(combSamples[i]);
    combs[i].feedback = 0.95f;
    combs[i].dampNew = 0.5f;
    combs[i].dampOld = 0.5f;
  }
  for (int i = 0; i < 4; ++i) {
    allpasses[i].length = tunedLength(allpassSamples[i]);
    allpasses[i].feedback = 0.5f;
  }
}

float Reverb::process(float input) {
  const float in = flushDenormal(toSingle(static_cast<double>(input) * reverbInputGain));
  float sum = 0;
  for (DelayLine& comb : combs) sum = sum + comb.combStep(in);
  float v = sum;
  for (DelayLine& allpass : allpasses) v = allpass.allpassStep(v);
  return flushDenormal(v);
}

}  // namespace tickwave::reference
