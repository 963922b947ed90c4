// Gain and soft clip over a block against the plain shapeSample one sample at a time.
#include "fast/shaping_block.h"

#include <gtest/gtest.h>

#include "core/engine_block.h"
#include "core/soft_clip.h"
#include "reference/channel.h"
#include "support/test_signal.h"

namespace tickwave {
namespace {

using testing::floatBits;
using testing::TestSignal;

// Drive, gain and mix over their ranges (mix 0 takes the shortcut without the
// clipper), on sums from well inside the clipper to far beyond it, with the
// special values mixed in.
TEST(ShapeBlock, EqualsShapeSampleSampleBySample) {
  const struct {
    float gain;
    float drive;
    float mix;
  } settings[] = {{1, 1, 0.5f}, {0.7f, 9.5f, 1}, {3, 0.3f, 0.25f}, {1, 32, 1},      {0.2f, 1, 0},
                  {0, 1, 0.5f}, {16, 0, 1},      {1, 1, -0.0f},    {2.5f, 4, 0.75f}};
  TestSignal signal(11);
  for (const auto& s : settings) {
    for (float level : {clipScale * 0.5f, clipScale * 3, 1e-3f}) {
      float sum[blockFrames];
      for (float& v : sum) v = signal.next(level);
      float x[blockFrames];
      shapeBlock(s.gain, s.drive, s.mix, sum, x);
      for (int j = 0; j < blockFrames; ++j) {
        ASSERT_EQ(floatBits(x[j]),
                  floatBits(reference::shapeSample(s.gain, s.drive, s.mix, sum[j])))
            << "gain " << s.gain << " drive " << s.drive << " mix " << s.mix << " level " << level
            << " frame " << j << " sum " << sum[j];
      }
    }
  }
}

}  // namespace
}  // namespace tickwave
