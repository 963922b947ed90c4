// A channel's mix and send over a block against the plain mixSample one sample at a time.
#include "fast/channel_mix_block.h"

#include <gtest/gtest.h>

#include "core/engine_block.h"
#include "reference/channel_mix.h"
#include "support/test_signal.h"

namespace tickwave {
namespace {

using testing::floatBits;
using testing::TestSignal;

// Sends of every sign and size (a send of -0 must keep its sign in the bus),
// onto buses and masters that already hold other channels' shares.
TEST(MixChannelBlock, EqualsMixSampleSampleBySample) {
  TestSignal signal(5);
  for (float send : {0.0f, -0.0f, 1.0f, 0.37f, 2.0f, -0.5f, 1e-30f}) {
    for (int round = 0; round < 20; ++round) {
      EngineBlock out;
      EngineBlock bus;
      EngineBlock master;
      for (float& v : out) v = signal.next(0.5f);
      for (float& v : bus) v = round % 2 == 0 ? signal.next(0.1f) : 0.0f;
      for (float& v : master) v = signal.next(1.0f);
      EngineBlock expectedBus = bus;
      EngineBlock expectedMaster = master;
      mixChannelBlock(out.data(), send, bus.data(), master.data());
      for (int i = 0; i < 2 * blockFrames; ++i) {
        reference::mixSample(out[i], send, expectedBus[i], expectedMaster[i]);
        ASSERT_EQ(floatBits(bus[i]), floatBits(expectedBus[i])) << "send " << send << " i " << i;
        ASSERT_EQ(floatBits(master[i]), floatBits(expectedMaster[i]))
            << "send " << send << " i " << i;
      }
    }
  }
}

}  // namespace
}  // namespace tickwave
