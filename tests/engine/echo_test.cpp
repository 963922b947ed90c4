// The echo over a block against the plain echoStep one sample at a time.
#include "fast/echo.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "core/engine_block.h"
#include "fast/echo_block.h"
#include "reference/channel.h"
#include "support/test_signal.h"

namespace tickwave {
namespace {

using testing::floatBits;
using testing::TestSignal;

struct EchoCase {
  const char* name;
  int32_t length;
  int32_t position;  // where the line stands when the run starts
  float feedback;
  float pan;
  float level;      // of the input noise
  int silentAfter;  // blocks of input before silence (null input) follows
  bool specials;    // NaN, infinities, zeros and subnormals in the input
};

// Every case runs a line through both forms for a few hundred blocks; lines
// shorter than a block, lines that wrap mid-block, a position past a shortened
// length, runaway feedback held at the clamp, and silent lines that take the
// quiet path. The block form's count of zeros written in a row, which the quiet
// path reads, is held to the zeros the plain line took.
TEST(EchoBlock, EqualsThePlainEchoStepSampleBySample) {
  const EchoCase cases[] = {
      {"long line, half feedback", 11'025, 0, 0.5f, 0.8f, 0.3f, 50, false},
      {"wraps mid-block", 1'000, 970, 0.9f, -0.6f, 1.0f, 100, false},
      {"one block long", 64, 0, 0.7f, 1.0f, 0.5f, 30, false},
      {"shorter than a block", 5, 0, 0.6f, 0.4f, 0.5f, 30, false},
      {"length 0", 0, 0, 0.5f, 0.5f, 0.5f, 20, false},
      {"position past its length", 100, 150, 0.5f, 0.7f, 0.5f, 20, false},
      {"runaway feedback", 777, 0, 1.99f, 1.0f, 1e20f, 400, false},
      {"no feedback, goes quiet", 300, 0, 0.0f, 0.9f, 0.5f, 10, false},
      {"no feedback, silent from the start", 2'000, 0, 0.0f, 0.3f, 0.0f, 0, false},
      {"feedback -0, goes quiet", 300, 0, -0.0f, -0.7f, 0.5f, 10, false},
      {"no feedback, special values", 200, 0, 0.0f, 0.9f, 2.0f, 300, true},
      {"no feedback, quiet, length 0", 0, 0, 0.0f, 1.0f, 0.5f, 5, false},
      {"special values", 129, 0, 0.95f, -1.0f, 2.0f, 150, true},
  };
  for (const EchoCase& c : cases) {
    auto byBlock = std::make_unique<EchoLine>();
    byBlock->setLength(c.length);
    byBlock->position = c.position;
    byBlock->feedback = c.feedback;
    auto bySample = std::make_unique<reference::DelayLine>();
    bySample->length = c.length;
    bySample->position = c.position;
    bySample->feedback = c.feedback;
    int32_t quietWrites = 0;
    TestSignal signal(7);
    for (int block = 0; block < 300; ++block) {
      float y[blockFrames];
      for (float& v : y) v = c.specials ? signal.next(c.level) : signal.uniform(c.level);
      const float* input = block < c.silentAfter ? y : nullptr;
      float out[blockFrames];
      echoBlock(*byBlock, c.pan, input, out);
      for (int j = 0; j < blockFrames; ++j) {
        const int32_t written = bySample->position;
        const float expected = reference::echoStep(*bySample, c.pan, input ? input[j] : 0.0f);
        quietWrites = bySample->buffer[written] == 0 ? quietWrites + 1 : 0;
        ASSERT_EQ(floatBits(out[j]), floatBits(expected))
            << c.name << ": block " << block << " frame " << j;
      }
      ASSERT_EQ(byBlock->position, bySample->position) << c.name << ": block " << block;
      ASSERT_EQ(byBlock->quietWrites, quietWrites) << c.name << ": block " << block;
    }
    // Beyond the cleared part the block form's line holds nothing it reads.
    for (int32_t i = 0; i < byBlock->cleared; ++i) {
      ASSERT_EQ(floatBits(byBlock->buffer[i]), floatBits(bySample->buffer[i]))
          << c.name << ": line sample " << i;
    }
  }
}

// A quiet line without feedback meeting a block with an infinity and a NaN in
// it: the silent-line skip must not take that block, since the plain line
// writes NaN (infinity or NaN times 0) and gives it back a length later.
TEST(EchoBlock, QuietLineMeetsNonFiniteInputAsThePlainLineDoes) {
  for (const int32_t length : {0, 1, 40, 100}) {
    auto byBlock = std::make_unique<EchoLine>();
    byBlock->setLength(length);
    auto bySample = std::make_unique<reference::DelayLine>();
    bySample->length = length;
    for (int block = 0; block < 20; ++block) {
      float y[blockFrames] = {};
      if (block == 10) {
        y[5] = std::numeric_limits<float>::infinity();
        y[9] = std::numeric_limits<float>::quiet_NaN();
      }
      const float* input = block == 10 ? y : nullptr;
      float out[blockFrames];
      echoBlock(*byBlock, 0.5f, input, out);
      for (int j = 0; j < blockFrames; ++j) {
        const float expected = reference::echoStep(*bySample, 0.5f, y[j]);
        ASSERT_EQ(floatBits(out[j]), floatBits(expected))
            << "length " << length << ": block " << block << " frame " << j;
      }
    }
  }
}

}  // namespace
}  // namespace tickwave
