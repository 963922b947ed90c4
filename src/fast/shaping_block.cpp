// A channel's gain and soft clip over a block: the fast form of reference::shapeSample.
#include "fast/shaping_block.h"

#include <cstring>

#include "core/engine_block.h"
#include "core/flush_denormal.h"
#include "core/numbers.h"
#include "core/soft_clip.h"
#include "fast/lane_vectors.h"

namespace tickwave {

void shapeBlock(float gain, float drive, float mix, const float* sum, float* x) {
  if (mix == 0) {
    // The clipped signal is finite (or NaN with s), so at no mix it adds a
    // zero, which leaves s as it is (a -0 sum becomes +0 either way once
    // flushed): the clipper need not run.
    for (int j = 0; j < blockFrames; ++j) {
      x[j] = flushDenormal(toSingle(static_cast<double>(gain) * sum[j]));
    }
    return;
  }
  // Eight frames at a time, in explicit lanes: the compiler leaves this loop
  // (two divisions a frame) unvectorised.
  using L = Lanes<8>;
  const double wideGain = gain;
  const double wideDrive = drive;
  const double wideMix = mix;
  for (int first = 0; first < blockFrames; first += L::width) {
    L::Floats in;
    std::memcpy(&in, sum + first, sizeof in);
    const L::Floats s = TICKWAVE_NARROW(wideGain * TICKWAVE_WIDEN(in, L), L);
    const L::Doubles wideS = TICKWAVE_WIDEN(s, L);
    const L::Floats c = TICKWAVE_NARROW(wideDrive * wideS / clipScale, L);
    // softClip, with both sides computed.
    const L::Doubles wideC = TICKWAVE_WIDEN(c, L);
    const L::Floats cubic = TICKWAVE_NARROW(wideC - wideC * wideC * wideC / 3, L);
    const L::Floats ceiling = L::Floats{} + clipCeiling;
    const L::Floats q = c >= 1 ? ceiling : c <= -1 ? -ceiling : cubic;
    L::Floats mixed =
        TICKWAVE_NARROW(wideS + TICKWAVE_WIDEN(q, L) * static_cast<double>(clipScale) * wideMix, L);
    flushDenormalLanes(mixed);
    std::memcpy(x + first, &mixed, sizeof mixed);
  }
}

}  // namespace tickwave
