// The voice filters of a block, side by side, against each voice's filter in
// the plain form, one sample at a time.
#include "fast/voice_filter_batch.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/engine_block.h"
#include "fast/biquad.h"
#include "reference/biquad.h"
#include "support/test_signal.h"

namespace tickwave {
namespace {

using testing::floatBits;
using testing::TestSignal;

// Batches of 1 to 40 rows (one half-group, two halves, several groups and a
// partial last one), retuned every block as the voices' filter envelopes do,
// through loud, tiny and silent input.
TEST(VoiceFilterBatch, EqualsEachFilterSampleBySample) {
  for (int rows : {1, 7, 8, 9, 16, 17, 33, 40}) {
    std::vector<Biquad> batched(rows);
    for (int k = 0; k < rows; ++k) {
      batched[k].lowPass = 1;
      batched[k].damping = k % 2 == 0 ? 1.4f : 0.3f;
    }
    std::vector<reference::Biquad> plain(rows);
    for (int k = 0; k < rows; ++k) plain[k].damping = batched[k].damping;
    auto batch = std::make_unique<VoiceFilterBatch<64>>();
    TestSignal signal(static_cast<uint32_t>(rows));
    for (int block = 0; block < 80; ++block) {
      batch->clear();
      std::vector<std::array<float, blockFrames>> dry(rows);
      for (int k = 0; k < rows; ++k) {
        const float hz = 10.0f + 97.0f * static_cast<float>((block * 7 + k * 13) % 90);
        batched[k].setFrequency(hz);
        plain[k].setFrequency(hz);
        for (float& v : dry[k]) {
          v = block < 50 ? signal.next(0.2f) : block < 55 ? 0x1p-128f : 0.0f;
        }
        batch->add(batched[k], dry[k].data());
      }
      batch->run();
      for (int k = 0; k < rows; ++k) {
        for (int j = 0; j < blockFrames; ++j) {
          ASSERT_EQ(floatBits(batch->wet[k][j]), floatBits(plain[k].processSample(dry[k][j])))
              << rows << " rows: block " << block << " row " << k << " frame " << j;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tickwave
