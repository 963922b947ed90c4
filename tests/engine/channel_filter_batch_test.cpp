// The channel filters of a block, side by side, against each channel's two
// sections in the plain form, one sample at a time.
#include "fast/channel_filter_batch.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "core/engine_block.h"
#include "core/flush_denormal.h"
#include "fast/biquad.h"
#include "reference/biquad.h"
#include "support/test_signal.h"

namespace tickwave {
namespace {

using testing::floatBits;
using testing::TestSignal;

// Every batch width (1 to 16 channels: the four-, eight- and sixteen-lane
// forms and their unused lanes), cut-offs and dampings over their ranges, a
// loud stretch, then tiny values that flushing snaps, then silence while the
// sections ring down.
TEST(ChannelFilterBatch, EqualsLowPassThenHighPassSampleBySample) {
  for (int count = 1; count <= 16; ++count) {
    std::array<Biquad, 16> low;
    std::array<Biquad, 16> high;
    for (int k = 0; k < count; ++k) {
      low[k].lowPass = 1;
      low[k].damping = 0.1f + 0.09f * static_cast<float>(k);
      low[k].setFrequency(60.0f * static_cast<float>(k + 1) * static_cast<float>(k + 1));
      high[k].lowPass = 0;
      high[k].damping = 1.4f - 0.05f * static_cast<float>(k);
      high[k].setFrequency(k % 3 == 0 ? 0.0f : 25.0f * static_cast<float>(k));
    }
    std::array<reference::Biquad, 16> plainLow;
    std::array<reference::Biquad, 16> plainHigh;
    for (int k = 0; k < count; ++k) {
      plainLow[k].damping = low[k].damping;
      plainLow[k].setFrequency(low[k].frequency);
      plainHigh[k].lowPass = 0;
      plainHigh[k].damping = high[k].damping;
      plainHigh[k].setFrequency(high[k].frequency);
    }
    Biquad* lowPass[16];
    Biquad* highPass[16];
    for (int k = 0; k < count; ++k) {
      lowPass[k] = &low[k];
      highPass[k] = &high[k];
    }
    TestSignal signal(static_cast<uint32_t>(count));
    for (int block = 0; block < 120; ++block) {
      float rows[16][blockFrames];
      const float* input[16];
      for (int k = 0; k < count; ++k) {
        for (float& v : rows[k]) {
          v = flushDenormal(block < 20 ? signal.uniform(0.3f) : block < 25 ? 0x1p-120f : 0.0f);
        }
        input[k] = rows[k];
      }
      float out[16][blockFrames];
      filterChannelBatch(lowPass, highPass, count, input, out);
      for (int k = 0; k < count; ++k) {
        for (int j = 0; j < blockFrames; ++j) {
          const float expected =
              flushDenormal(plainHigh[k].processSample(plainLow[k].processSample(rows[k][j])));
          ASSERT_EQ(floatBits(out[k][j]), floatBits(expected))
              << count << " channels: block " << block << " row " << k << " frame " << j;
        }
        ASSERT_EQ(floatBits(low[k].y1), floatBits(plainLow[k].y1)) << count << " row " << k;
        ASSERT_EQ(floatBits(high[k].x2), floatBits(plainHigh[k].x2)) << count << " row " << k;
      }
    }
  }
}

}  // namespace
}  // namespace tickwave
