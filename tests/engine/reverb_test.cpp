// The delay line's wrap, the reverb's tuning and its impulse response, and the
// block form against the plain reverb of the reference engine.
#include "fast/reverb.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "fast/reverb_block.h"
#include "reference/reverb.h"

namespace tickwave {
namespace {

// The expected lengths are the exact integer sample counts a default-built fast Reverb holds in
// its eight combs and four allpasses. Comb 0's 1115 is the shortest, which sets the timing that
// the impulse test below depends on.
TEST(Reverb, TuningLengthsFallShortWhereTheStoredTimeDoes) {
  Reverb reverb;
  const int32_t combs[8] = {1115, 1188, 1277, 1355, 1422, 1491, 1556, 1616};
  const int32_t allpasses[4] = {555, 440, 340, 224};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(reverb.combs[i].length, combs[i]) << "comb " << i;
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(reverb.allpasses[i].length, allpasses[i]) << "allpass " << i;
}

// The impulse goes in on call 0, and the comparison with 0.015f is exact. Changing comb 0's length
// or the order of any gain in the output path moves or alters this first echo.
TEST(Reverb, ImpulseComesBackFirstFromCombZero) {
  reference::Reverb reverb;
  // The impulse's own call returns zero, so no path reaches the output without passing through a
  // comb line.
  EXPECT_EQ(reverb.process(1.0f), 0.0f);
  for (int call = 1; call < 1115; ++call) ASSERT_EQ(reverb.process(0), 0.0f) << call;
  EXPECT_EQ(reverb.process(0), 0.015f);
}

// Outputs are compared with 0.0f exactly, so any offset or noise added anywhere in the signal path
// would fail within the 10,000 calls.
TEST(Reverb, SilenceInGivesExactSilenceOut) {
  reference::Reverb reverb;
  for (int i = 0; i < 10'000; ++i) ASSERT_EQ(reverb.process(0), 0.0f);
}

TEST(Reverb, TwoReverbsFedAlikeAgree) {
  reference::Reverb a, b;
  for (int i = 0; i < 5'000; ++i) {
    // The inputs cycle through (i × 7919 mod 1000) / 1000 − 0.5, which lies in [−0.5, 0.499]; for
    // example, i = 1 gives 0.419. Equal outputs show that each instance's result depends only on
    // its own state and input.
    const float x = static_cast<float>(i * 7919 % 1000) / 1000.0f - 0.5f;
    ASSERT_EQ(a.process(x), b.process(x));
  }
}

// The block form against the plain one, frame by frame: loud, quiet and subnormal
// inputs, long enough for every line to wrap many times.
TEST(Reverb, BlockFormEqualsFrameByFrame) {
  // Index i % 2 pairs even samples with the first reverb and odd samples with the second, so a
  // block of 128 floats is treated as interleaved two-sided frames.
  std::array<Reverb, 2> byBlock;
  std::array<reference::Reverb, 2> byFrame;
  uint32_t seed = 12345;
  for (int block = 0; block < 400; ++block) {
    float bus[128];
    float master[128];
    for (int i = 0; i < 128; ++i) {
      // This is a 32-bit linear congruential step. The top 24 bits over 2^24 give x in [0, 1), and
      // the shift then moves it to [−0.5, 0.5).
      seed = seed * 1664525u + 1013904223u;
      const float x = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
      // There are four 100-block phases: loud input, quiet input, input near and below the
      // smallest normal float, and finally zeros so the tails decay.
      const float scale = block < 100   ? 20'000.0f
                          : block < 200 ? 1e-3f
                          : block < 300 ? 1e-37f
                                        : 0.0f;
      bus[i] = x * scale;
      // Master is filled with nonzero values so the test shows that the block form adds the reverb
      // onto master rather than overwriting it.
      master[i] = static_cast<float>(i);
    }
    float expected[128];
    // The expected values are built before processReverbBlock, because that call overwrites master
    // in place.
    for (int i = 0; i < 128; ++i) expected[i] = master[i] + byFrame[i % 2].process(bus[i]);
    processReverbBlock(byBlock, bus, master);
    for (int i = 0; i < 128; ++i) {
      ASSERT_EQ(std::bit_cast<uint32_t>(master[i]), std::bit_cast<uint32_t>(expected[i]))
          << "block " << block << " sample " << i;
    }
  }
}

TEST(DelayLine, LengthZeroDelaysByOneSample) {
  reference::DelayLine line;
  line.length = 0;
  line.feedback = 0.5f;
  EXPECT_EQ(line.allpassStep(1.0f), -1.0f);  // r = 0
  EXPECT_EQ(line.allpassStep(0), 1.0f);      // buffer[0] = 1 + 0 * 0.5, read back
  // The position stays 0 after both steps, so a zero length wraps on every step.
  EXPECT_EQ(line.position, 0);
}

TEST(DelayLine, AdvanceByMovesAsManySingleSteps) {
  // advanceBy(steps) must land where the same number of single advance() calls land. This includes
  // length 0, a position at the length, and a position beyond it. For length 0, length − 1 is −1,
  // which the check below skips.
  for (const int32_t length : {0, 1, 2, 5, 63, 64, 65, 1'000}) {
    for (const int32_t position : {0, 1, length - 1, length, length + 3}) {
      if (position < 0) continue;
      for (const int32_t steps : {1, 2, 64, 200}) {
        DelayLine<16> stepped;
        stepped.length = length;
        stepped.position = position;
        DelayLine<16> jumped = stepped;
        for (int i = 0; i < steps; ++i) stepped.advance();
        jumped.advanceBy(steps);
        EXPECT_EQ(jumped.position, stepped.position) << length << " " << position << " " << steps;
      }
    }
  }
}

// The length is shortened to 4 while the position sits at 8. The next advance goes to 0 rather
// than 9, so a stale position past the new end is read at most once.
TEST(DelayLine, PositionPastAShortenedLengthIsUsedOnceThenWraps) {
  DelayLine<16> line;
  line.length = 10;
  line.position = 8;
  line.length = 4;
  line.advance();
  EXPECT_EQ(line.position, 0);
}

}  // namespace
}  // namespace tickwave
