// Biquad coefficients against known values, the plain section's state handling,
// and sections side by side in lanes against the plain section.
#include "fast/biquad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "fast/biquad_lanes.h"
#include "reference/biquad.h"
#include "support/test_signal.h"

namespace tickwave {
namespace {

struct CoefficientCase {
  bool lowPass;
  float damping;
  float frequency;
  float b0, b1, b2, a1, a2;
};

TEST(Biquad, CoefficientsMatchReferenceTable) {
  const CoefficientCase cases[] = {
      {true, 1.4f, 2400, 0.0234444f, 0.0468889f, 0.0234444f, -1.52602f, 0.619798f},
      {true, 1.45f, 8010, 0.175853f, 0.351705f, 0.175853f, -0.50204f, 0.20545f},
      {false, 1.45f, 10, 0.998968f, -1.99794f, 0.998968f, -1.99793f, 0.997936f},
      {false, 1.4f, 0, 1, -2, 1, -2, 1},
  };
  for (const CoefficientCase& c : cases) {
    Biquad f;
    f.lowPass = c.lowPass;
    f.damping = c.damping;
    f.setFrequency(c.frequency);
    SCOPED_TRACE(::testing::Message() << (c.lowPass ? "low-pass " : "high-pass ") << c.frequency);
    EXPECT_NEAR(f.b0, c.b0, 1e-5);
    EXPECT_NEAR(f.b1, c.b1, 1e-5);
    EXPECT_NEAR(f.b2, c.b2, 1e-5);
    EXPECT_NEAR(f.a1, c.a1, 1e-5);
    EXPECT_NEAR(f.a2, c.a2, 1e-5);
  }
}

}  // namespace
}  // namespace tickwave

namespace tickwave {
namespace {

// A section retuned to the frequency it has keeps its coefficients; any change
// of frequency, damping or type, and a clear, designs them again.
TEST(Biquad, RetuningDesignsAgainWhateverChanged) {
  const auto designed = [](bool lowPass, float damping, float hz) {
    Biquad f;
    f.lowPass = lowPass;
    f.damping = damping;
    f.setFrequency(hz);
    return std::array<float, 5>{f.b0, f.b1, f.b2, f.a1, f.a2};
  };
  const auto coefficients = [](const Biquad& f) {
    return std::array<float, 5>{f.b0, f.b1, f.b2, f.a1, f.a2};
  };
  Biquad f;
  f.setFrequency(1'000);
  f.setFrequency(1'000);
  EXPECT_EQ(coefficients(f), designed(true, 1.4f, 1'000));
  f.damping = 0.3f;
  f.setFrequency(1'000);
  EXPECT_EQ(coefficients(f), designed(true, 0.3f, 1'000));
  f.lowPass = 0;
  f.setFrequency(1'000);
  EXPECT_EQ(coefficients(f), designed(false, 0.3f, 1'000));
  f.setFrequency(2'000);
  EXPECT_EQ(coefficients(f), designed(false, 0.3f, 2'000));
  f.clear();
  EXPECT_EQ(coefficients(f), designed(false, 0.3f, 2'000));
}

// The design memo against the plain design (reference::Biquad::setFrequency)
// after every retune of a sequence that repeats a frequency, changes the
// damping or the type under the same frequency, gives -0 after +0, repeats a
// NaN frequency and a NaN damping, clears, and goes out of range.
TEST(BiquadDesignMemo, EqualsThePlainDesignAfterEveryRetune) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    uint8_t lowPass;
    float damping;
    float hz;
    bool clear;
  } retunes[] = {{1, 1.4f, 1'000, false},  {1, 1.4f, 1'000, false},  {1, 0.3f, 1'000, false},
                 {1, 0.3f, 1'000, false},  {0, 0.3f, 1'000, false},  {0, 0.3f, 0, false},
                 {0, 0.3f, -0.0f, false},  {1, 0.3f, -0.0f, false},  {1, 0.3f, 0, false},
                 {1, 0.3f, nan, false},    {1, 0.3f, nan, false},    {1, nan, 500, false},
                 {1, nan, 500, false},     {1, 1.4f, 500, false},    {2, 1.4f, 500, false},
                 {1, 1.4f, 30'000, false}, {1, 1.4f, 22'000, false}, {1, 1.4f, 22'000, true},
                 {0, 1.4f, -50, false},    {0, 1.4f, -50, true},     {1, 1.4f, inf, false},
                 {1, 1.4f, 1e-40f, false}, {1, 1.4f, 1e-40f, false}, {0, -0.5f, 8'010, false}};
  Biquad fast;
  reference::Biquad plain;
  int n = 0;
  for (const auto& r : retunes) {
    fast.lowPass = plain.lowPass = r.lowPass;
    fast.damping = plain.damping = r.damping;
    if (r.clear) {
      fast.clear();
      plain.clear();
    } else {
      fast.setFrequency(r.hz);
      plain.setFrequency(r.hz);
    }
    const float got[5] = {fast.b0, fast.b1, fast.b2, fast.a1, fast.a2};
    const float want[5] = {plain.b0, plain.b1, plain.b2, plain.a1, plain.a2};
    for (int c = 0; c < 5; ++c) {
      EXPECT_EQ(testing::floatBits(got[c]), testing::floatBits(want[c]))
          << "retune " << n << " coefficient " << c;
    }
    ++n;
  }
}

TEST(Biquad, HighPassAtZeroPassesInputUnchanged) {
  reference::Biquad f;
  f.lowPass = 0;
  f.setFrequency(0);
  // Dyadic inputs keep every sum exact, so the identity shows to the bit.
  const float input[] = {0.5f, -0.25f, 0.125f, 0, 3.0f, -7.5f};
  for (float x : input) EXPECT_EQ(f.processSample(x), x);
}

TEST(Biquad, RetuningKeepsStateAndDampingNeedsARetune) {
  Biquad f;
  f.setFrequency(1000);
  const float x1 = 0.3f, x2 = -0.25f, y1 = 0.125f, y2 = 0.75f;
  f.x1 = x1;
  f.x2 = x2;
  f.y1 = y1;
  f.y2 = y2;
  const float b0 = f.b0;
  f.setFrequency(2000);
  EXPECT_EQ(f.x1, x1);
  EXPECT_EQ(f.x2, x2);
  EXPECT_EQ(f.y1, y1);
  EXPECT_EQ(f.y2, y2);
  EXPECT_NE(f.b0, b0);
  const float b0At2000 = f.b0;
  f.damping = 0.2f;
  EXPECT_EQ(f.b0, b0At2000);
  f.setFrequency(2000);
  EXPECT_NE(f.b0, b0At2000);
}

TEST(Biquad, StateNeverHoldsASubnormal) {
  reference::Biquad f;
  f.setFrequency(500);
  f.processSample(1e-30f);
  for (int i = 0; i < 20'000; ++i) {
    f.processSample(i < 100 ? 1e-39f : 0.0f);
    for (float v : {f.x1, f.x2, f.y1, f.y2}) ASSERT_NE(std::fpclassify(v), FP_SUBNORMAL) << i;
  }
  EXPECT_EQ(f.x1, 0.0f);
}

// Frequencies outside 0..22,000 Hz are designed at the nearest bound, so the
// section stays stable: a sine in gives a bounded signal out.
TEST(Biquad, OutOfRangeFrequenciesStayStable) {
  struct Case {
    bool lowPass;
    float hz;
  };
  const Case cases[] = {{true, -50},     {true, 0},       {false, -10},
                        {false, 25'000}, {false, 32'010}, {true, 40'000}};
  for (const Case& c : cases) {
    reference::Biquad f;
    f.lowPass = c.lowPass;
    f.setFrequency(c.hz);
    EXPECT_EQ(f.frequency, c.hz);
    float peak = 0;
    for (int i = 0; i < 44'100; ++i) {
      const float y = f.processSample(i % 2 ? 1.0f : -1.0f);
      peak = std::max(peak, std::fabs(y));
    }
    EXPECT_TRUE(std::isfinite(peak)) << c.hz;
    EXPECT_LT(peak, 100.0f) << c.hz;
  }
}

// Lanes run side by side exactly as their sections do in the plain form, one
// sample at a time,
// through a loud stretch and a long decay into the flushed tail, with three of
// eight lanes unused.
TEST(BiquadLanes, EveryLaneStepsExactlyAsItsOwnSection) {
  struct Design {
    bool lowPass;
    float damping;
    float hz;
  };
  const Design designs[] = {{true, 0.2f, 300},
                            {true, 1.4f, 8000},
                            {false, 1.4f, 0},
                            {false, 0.5f, 200},
                            {true, 1.0f, 50}};
  constexpr int used = 5;
  std::array<reference::Biquad, used> sections;
  BiquadLanes<8> lanes;
  for (int k = 0; k < used; ++k) {
    Biquad section;
    section.lowPass = designs[k].lowPass ? 1 : 0;
    section.damping = designs[k].damping;
    section.setFrequency(designs[k].hz);
    lanes.load(k, section);
    sections[k].lowPass = section.lowPass;
    sections[k].damping = section.damping;
    sections[k].setFrequency(designs[k].hz);
  }
  uint32_t noise = 1;
  for (int block = 0; block < 400; ++block) {
    float in[blockFrames][8] = {};
    for (int j = 0; j < blockFrames; ++j) {
      for (int k = 0; k < used; ++k) {
        noise = noise * 1'664'525u + 1'013'904'223u;
        const float v = static_cast<float>(noise >> 8) / 16'777'216.0f - 0.5f;
        in[j][k] = block < 3 ? v : block == 3 && j == 0 ? 1e-30f : 0.0f;
      }
    }
    float out[blockFrames][8];
    for (int j = 0; j < blockFrames; ++j) lanes.step(in[j], out[j]);
    for (int k = 0; k < used; ++k) {
      for (int j = 0; j < blockFrames; ++j) {
        const float expected = sections[k].processSample(in[j][k]);
        ASSERT_EQ(std::bit_cast<uint32_t>(out[j][k]), std::bit_cast<uint32_t>(expected))
            << "block " << block << " lane " << k << " frame " << j;
      }
      Biquad state;
      lanes.store(k, state);
      ASSERT_EQ(std::bit_cast<uint32_t>(state.y1), std::bit_cast<uint32_t>(sections[k].y1));
      ASSERT_EQ(std::bit_cast<uint32_t>(state.y2), std::bit_cast<uint32_t>(sections[k].y2));
    }
  }
  // The decays reached the values that flushing changes (the high-pass at 0 Hz
  // holds its last level instead).
  for (int k : {0, 1, 3, 4}) EXPECT_LT(std::fabs(sections[k].y1), 0x1p-64f) << k;
}

// Two sections in series step as the first's output fed to the second in the
// plain form, sample by sample, for flushed inputs: loud, then tiny values that flushing snaps,
// then silence while both sections ring down.
TEST(BiquadLanes, SeriesStepsAsTheSecondSectionOnTheFirstsOutput) {
  constexpr int used = 3;
  const float lowHz[used] = {2400, 120, 9000};
  const float highHz[used] = {0, 80, 3000};
  std::array<reference::Biquad, used> lows;
  std::array<reference::Biquad, used> highs;
  BiquadLanes<4> lowLanes;
  BiquadLanes<4> highLanes;
  for (int k = 0; k < used; ++k) {
    Biquad low;
    Biquad high;
    low.setFrequency(lowHz[k]);
    high.lowPass = 0;
    high.setFrequency(highHz[k]);
    lowLanes.load(k, low);
    highLanes.load(k, high);
    lows[k].setFrequency(lowHz[k]);
    highs[k].lowPass = 0;
    highs[k].setFrequency(highHz[k]);
  }
  uint32_t noise = 7;
  for (int block = 0; block < 300; ++block) {
    for (int j = 0; j < blockFrames; ++j) {
      float in[4] = {};
      for (int k = 0; k < used; ++k) {
        noise = noise * 1'664'525u + 1'013'904'223u;
        const float v = static_cast<float>(noise >> 8) / 16'777'216.0f - 0.5f;
        in[k] = flushDenormal(block < 2 ? v : block == 2 ? v * 0x1p-110f : 0.0f);
      }
      float out[4];
      BiquadLanes<4>::stepSeries(lowLanes, highLanes, in, out);
      for (int k = 0; k < used; ++k) {
        const float expected = highs[k].processSample(lows[k].processSample(in[k]));
        ASSERT_EQ(std::bit_cast<uint32_t>(out[k]), std::bit_cast<uint32_t>(expected))
            << "block " << block << " lane " << k << " frame " << j;
      }
    }
  }
  for (int k = 0; k < used; ++k) {
    Biquad low;
    Biquad high;
    lowLanes.store(k, low);
    highLanes.store(k, high);
    EXPECT_EQ(std::bit_cast<uint32_t>(low.x1), std::bit_cast<uint32_t>(lows[k].x1)) << k;
    EXPECT_EQ(std::bit_cast<uint32_t>(low.y1), std::bit_cast<uint32_t>(lows[k].y1)) << k;
    EXPECT_EQ(std::bit_cast<uint32_t>(high.x1), std::bit_cast<uint32_t>(highs[k].x1)) << k;
    EXPECT_EQ(std::bit_cast<uint32_t>(high.y2), std::bit_cast<uint32_t>(highs[k].y2)) << k;
  }
}

}  // namespace
}  // namespace tickwave
