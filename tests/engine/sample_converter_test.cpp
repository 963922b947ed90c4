// The 16-bit conversion and the converter's block bookkeeping across calls.
#include "audio/sample_converter.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "fast/synth.h"

namespace tickwave {
namespace {

TEST(ConvertSample, TruncatesTowardZeroAndSaturates) {
  const struct {
    float in;
    int16_t out;
  } cases[] = {{0, 0},
               {-5e-8f, 0},
               {1e-7f, 1},
               {-1.99e-7f, -1},
               {0.001f, 10'000},
               {0.00327675f, 32'767},
               {0.004f, 32'767},
               {-0.004f, -32'768},
               {-0.0032768f, -32'768},
               {1e30f, 32'767},
               {std::numeric_limits<float>::infinity(), 32'767},
               {-std::numeric_limits<float>::infinity(), -32'768},
               {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& c : cases) EXPECT_EQ(convertSample(c.in), c.out) << c.in;
}

TEST(SampleConverter, ContinuesAHalfUsedBlockAcrossCalls) {
  auto synth = std::make_unique<Synth>();
  SampleConverter converter(*synth);
  std::vector<int16_t> out(200);
  converter.convertSamples(out.data(), 0);
  EXPECT_EQ(synth->tick(), 0);  // nothing asked, nothing rendered
  // The count here is in frames: 100 frames are the 64 of block 0 plus 36 of block 1. That leaves
  // 72 interleaved samples of block 1 used, and tick counts two rendered blocks.
  converter.convertSamples(out.data(), 100);
  EXPECT_EQ(synth->tick(), 2);  // all of block 0, 36 frames of block 1
  EXPECT_EQ(converter.blockIndex(), 72);
  // 36 + 28 frames use block 1 exactly, with blockIndex at 128. No new block is rendered until a
  // later frame needs one.
  converter.convertSamples(out.data(), 28);
  EXPECT_EQ(synth->tick(), 2);
  EXPECT_EQ(converter.blockIndex(), 128);
  // The one extra frame is the first that block 1 cannot supply, so block 2 is rendered.
  converter.convertSamples(out.data(), 1);
  EXPECT_EQ(synth->tick(), 3);
}

}  // namespace
}  // namespace tickwave
