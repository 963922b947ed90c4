// A channel's share of the mix over a block: the fast form of reference::mixSample.
#include "fast/channel_mix_block.h"

#include <cstring>

#include "core/engine_block.h"
#include "core/flush_denormal.h"
#include "fast/lane_vectors.h"

namespace tickwave {

void mixChannelBlock(const float* out, float send, float* bus, float* master) {
  using L = Lanes<16>;
  // Broadcast as send - +0, which is send for every value, -0 included (where
  // +0 + send would give +0).
  const L::Doubles sends = static_cast<double>(send) - L::Doubles{};
  for (int i = 0; i < 2 * blockFrames; i += L::width) {
    L::Floats v;
    L::Floats toBus;
    L::Floats toMaster;
    std::memcpy(&v, out + i, sizeof v);
    std::memcpy(&toBus, bus + i, sizeof toBus);
    std::memcpy(&toMaster, master + i, sizeof toMaster);
    flushDenormalLanes(v);
    // send * v is a product of two floats, exact in double, so the fused form
    // rounds the sum once, as the two operations do.
    L::Doubles sum;
    exactProductSum(sends, TICKWAVE_WIDEN(v, L), TICKWAVE_WIDEN(toBus, L), sum);
    toBus = TICKWAVE_NARROW(sum, L);
    toMaster = toMaster + v;
    std::memcpy(bus + i, &toBus, sizeof toBus);
    std::memcpy(master + i, &toMaster, sizeof toMaster);
  }
}

}  // namespace tickwave
