// Mono reverberator: eight damped feedback combs in parallel, four allpasses in series.
#include "reference/reverb.h"

#include <cstdint>

#include "core/engine_block.h"
#include "core/flush_denormal.h"
#include "core/numbers.h"
#include "core/reverb_tuning.h"

namespace tickwave::reference {

Reverb::Reverb() {
  tuneReverb(*this);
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
