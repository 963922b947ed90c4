// Table choice, phase handling with and without FM, and the noise generator.
#include "fast/oscillator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "fast/channel.h"
#include "reference/oscillator.h"
#include "support/part_render.h"

namespace tickwave {
namespace {

// An oscillator reading a channel's tables, with table k filled with the value k
// so the chosen table shows in the output.
struct NumberedTables {
  std::unique_ptr<Channel> channel = std::make_unique<Channel>();
  Oscillator osc;
  RenderContext context;

  NumberedTables() {
    for (int k = 0; k < tableCount; ++k) {
      for (int i = 0; i < 4 * channel->tableLengths[k]; ++i)
        channel->tables[k][i] = static_cast<float>(k);
      osc.tables[k] = channel->tables[k];
      osc.tableLengths[k] = channel->tableLengths[k];
    }
    osc.fmDepth = 0;
  }
};

TEST(Oscillator, ChoosesTheTableByStartFrequency) {
  const struct {
    float hz;
    int table;
  } cases[] = {{20, 0},     {220.4f, 0}, {220.5f, 1},  {440, 1},  {441, 2},    {881, 2},
               {882, 3},    {1764, 4},   {3528, 5},    {7350, 6}, {14'700, 7}, {29'400, 8},
               {88'199, 8}, {88'200, 9}, {500'000, 9}, {0, 0},    {-5, 0}};
  for (const auto& c : cases) {
    NumberedTables t;
    t.osc.phase = 0.1f;
    testing::renderOscillator(t.osc, t.context, c.hz, 0, 1.0f, 0);
    EXPECT_EQ(t.context.voiceScratch[0], static_cast<float>(0.00025 * c.table)) << c.hz << " Hz";
  }
}

// The read position trunc(phase * L) is formed in double: at this phase the
// single-precision product would round up to the next sample.
TEST(Oscillator, ReadPositionProductIsExact) {
  NumberedTables t;
  float* table0 = t.channel->tables[0];
  for (int i = 0; i < 4 * 801; ++i) table0[i] = static_cast<float>(i);
  const float phase = 0x1.007abap+1f;
  ASSERT_EQ(static_cast<int>(phase * 801.0f), 1605);
  t.osc.phase = phase;
  testing::renderOscillator(t.osc, t.context, 100, 0, 1.0f, 0);
  EXPECT_EQ(t.context.voiceScratch[0], static_cast<float>(0.00025 * 1604));
}

TEST(Oscillator, PathWithoutFmKeepsFmPhaseAndWrapsPhaseIntoTwoToThree) {
  NumberedTables t;
  t.osc.fmPhase = 1234.0f;
  testing::renderOscillator(t.osc, t.context, 1000, 0, 1.0f, 0);
  EXPECT_EQ(t.osc.fmPhase, 1234.0f);
  EXPECT_GE(t.osc.phase, 2.0f);
  EXPECT_LT(t.osc.phase, 3.0f);
  // 64 samples at 1000 Hz from phase 0, less the wraps.
  const double expected = std::fmod(64 * (1000.0 / 44'100), 1.0) + 2;
  EXPECT_NEAR(t.osc.phase, expected, 1e-4);
}

TEST(Oscillator, DeepFmKeepsPhaseAndModulatorInRange) {
  NumberedTables t;
  t.osc.fmDepth = 3;
  t.osc.fmRatio = 0.37f;
  // Wherever the modulator sine is below -1/3 the phase steps backwards.
  for (int block = 0; block < 1000; ++block) {
    testing::renderOscillator(t.osc, t.context, 300, 0, 1.0f, 0);
    ASSERT_GE(t.osc.phase, 1.0f);
    ASSERT_LE(t.osc.phase, 3.0f);
    ASSERT_GE(t.osc.fmPhase, 0.0f);
    ASSERT_LT(t.osc.fmPhase, 655'360.0f);
  }
}

TEST(Oscillator, FirstNoiseDrawAfterStart) {
  reference::Oscillator osc;
  uint32_t noiseState = 1;
  osc.noiseOn = true;
  osc.noiseLastPhase = 1.0f;
  const float v = 16'807.0f / 8'388'608.0f;
  EXPECT_EQ(osc.noiseSample(noiseState, 0.125f), static_cast<float>(v * 0.125));
  EXPECT_EQ(noiseState, 16'807u);
  // Moving forward draws nothing new: the ramp is extrapolated by the phase.
  EXPECT_EQ(osc.noiseSample(noiseState, 2.5f), static_cast<float>(v * 2.5));
  EXPECT_EQ(noiseState, 16'807u);
  // A wrap draws the next value.
  osc.noiseSample(noiseState, 2.01f);
  EXPECT_EQ(noiseState, 16'807u * 16'807u);
  EXPECT_EQ(osc.noisePrev, v);
}

TEST(Oscillator, NoiseOffReturnsZeroAndDrawsNothing) {
  reference::Oscillator osc;
  uint32_t noiseState = 1;
  osc.noiseLastPhase = 1.0f;
  EXPECT_EQ(osc.noiseSample(noiseState, 2.5f), 0.0f);
  EXPECT_EQ(noiseState, 1u);
}

uint32_t bits(float x) {
  return std::bit_cast<uint32_t>(x);
}

// The reference oscillator with the phase, modulator and FM settings of osc.
reference::Oscillator plainCopy(const Oscillator& osc) {
  reference::Oscillator plain;
  plain.fmRatio = osc.fmRatio;
  plain.fmDepth = osc.fmDepth;
  plain.fmPhase = osc.fmPhase;
  plain.phase = osc.phase;
  return plain;
}

// Oscillators advanced side by side (in vector lanes where their block is
// ordinary, one by one where not) against the plain form, one sample at a time
// (reference::Oscillator::advancePhase, its increment ramped): slow and fast,
// rising and falling, with and without FM, deep and negative FM, phases and
// modulator phases outside their usual ranges, over several blocks.
TEST(OscillatorBatch, AdvanceEqualsThePlainStepInEveryRow) {
  const float frequencies[] = {30, 440, 2'000, 9'000, 30'000, 50'000};
  const float depths[] = {0, 0.3f, 1, 3, -2};
  const float ratios[] = {0.37f, 3.7f, 17};
  const float phases[] = {0.1f, 2.5f, 2.999f, 7.3f, -0.4f};
  const float fmPhases[] = {0, 1'234, 655'359, 700'000};
  auto batch = std::make_unique<OscillatorBatch>();
  NumberedTables t;
  const float* sine = sharedSineTable();
  std::vector<Oscillator> byBatch;
  std::vector<float> frequency;
  int n = 0;
  for (float f : frequencies) {
    for (float depth : depths) {
      Oscillator osc = t.osc;
      osc.fmDepth = depth;
      osc.fmRatio = ratios[n % 3];
      osc.phase = phases[n % 5];
      osc.fmPhase = fmPhases[n % 4];
      byBatch.push_back(osc);
      frequency.push_back(f);
      ++n;
    }
  }
  // Half a period per sample from 2.5: the phase lands exactly on 3, which
  // wraps to 2.
  Oscillator half = t.osc;
  half.phase = 2.5f;
  byBatch.push_back(half);
  frequency.push_back(22'050);
  std::vector<reference::Oscillator> plain;
  for (const Oscillator& osc : byBatch) plain.push_back(plainCopy(osc));
  for (int block = 0; block < 6; ++block) {
    batch->clear();
    std::vector<float> inc;
    std::vector<float> incStep;
    for (size_t i = 0; i < byBatch.size(); ++i) {
      const bool steady = frequency[i] == 22'050;
      const float f = steady ? frequency[i] : frequency[i] * (1 + 0.1f * static_cast<float>(block));
      // A voice ramps between two positive frequencies over the block.
      const float end = steady ? f : f * (i % 2 ? 1.3f : 0.7f);
      const int row = batch->add(byBatch[i], f, (end - f) / 64);
      inc.push_back(batch->inc[row]);
      incStep.push_back(batch->incStep[row]);
    }
    batch->advance(sine);
    for (size_t i = 0; i < byBatch.size(); ++i) {
      float step = inc[i];
      for (int j = 0; j < 64; ++j, step = step + incStep[i]) {
        ASSERT_EQ(bits(batch->readPhase[i][j]), bits(plain[i].phase))
            << "oscillator " << i << " block " << block << " sample " << j;
        plain[i].advancePhase(step);
      }
      ASSERT_EQ(bits(byBatch[i].phase), bits(plain[i].phase)) << i;
      ASSERT_EQ(bits(byBatch[i].fmPhase), bits(plain[i].fmPhase)) << i;
    }
  }
}

// The noise over a block, counted ahead, against the plain noiseSample one
// sample at a time: forward runs, wraps, backward steps and a stall, from two start states.
TEST(Oscillator, BlockNoiseEqualsSampleBySampleNoise) {
  auto batch = std::make_unique<OscillatorBatch>();
  const std::vector<float> zeros(4 * 801, 0.0f);
  batch->table[0] = zeros.data();
  batch->length[0] = 801;
  float phase = 2.0f;
  for (int j = 0; j < 64; ++j) {
    const float step = j % 17 == 5 ? -0.3f
                       : j == 40   ? 0.0f
                                   : 0.07f + 0.01f * static_cast<float>(j % 5);
    phase = phase + step;
    if (phase >= 3) phase = phase - 1;
    batch->readPhase[0][j] = phase;
  }
  double scaled[64];
  std::fill_n(scaled, 64, 1.0);
  for (const uint32_t start : {1u, 0x9e3779b9u}) {
    Oscillator byBlock;
    byBlock.noiseOn = true;
    byBlock.noiseLastPhase = 1.0f;
    reference::Oscillator bySample;
    bySample.noiseOn = true;
    bySample.noiseLastPhase = 1.0f;
    auto blockContext = std::make_unique<RenderContext>();
    uint32_t sampleState = start;
    blockContext->noiseState = start;
    for (int block = 0; block < 3; ++block) {
      float sum[64] = {};
      byBlock.addSamples(*batch, 0, scaled, *blockContext, sum);
      for (int j = 0; j < 64; ++j) {
        const float expected =
            0.0f + static_cast<float>(
                       1.0 * (0.0f + bySample.noiseSample(sampleState, batch->readPhase[0][j])));
        ASSERT_EQ(bits(sum[j]), bits(expected)) << "block " << block << " sample " << j;
      }
      ASSERT_EQ(blockContext->noiseState, sampleState);
      EXPECT_EQ(bits(byBlock.noisePrev), bits(bySample.noisePrev));
      EXPECT_EQ(bits(byBlock.noiseNext), bits(bySample.noiseNext));
      EXPECT_EQ(bits(byBlock.noiseSlope), bits(bySample.noiseSlope));
      EXPECT_EQ(bits(byBlock.noiseLastPhase), bits(bySample.noiseLastPhase));
    }
  }
}

// The amplitude ramp's held-level skip against the plain ramp (the reference
// oscillator's amp = amp + amplitudeStep, times oscillatorGain in double): held
// levels of every sign, a -0 start (whose first +0 step gives +0), -0 steps,
// and non-finite starts and steps.
TEST(Oscillator, HeldAmplitudeSkipEqualsThePlainRamp) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float start;
    float step;
  } ramps[] = {{0.5f, 0},      {0.5f, -0.0f}, {0, 0},      {0, -0.0f},      {-0.0f, 0},
               {-0.0f, -0.0f}, {-0.25f, 0},   {1e-40f, 0}, {inf, 0},        {nan, 0},
               {0.5f, nan},    {0.5f, 1e-3f}, {0, -1e-3f}, {-0.0f, 1e-45f}, {1, -inf}};
  for (const auto& r : ramps) {
    double scaled[64];
    scaleAmplitude(r.start, r.step, scaled);
    float amp = r.start;
    for (int j = 0; j < 64; ++j, amp = amp + r.step) {
      const double plain = oscillatorGain * amp;
      ASSERT_TRUE(std::bit_cast<uint64_t>(scaled[j]) == std::bit_cast<uint64_t>(plain) ||
                  (std::isnan(scaled[j]) && std::isnan(plain)))
          << "start " << r.start << " step " << r.step << " sample " << j;
    }
  }
}

TEST(Oscillator, SineTableHoldsOnePeriodOfSinglePrecisionPi) {
  const float* sine = sharedSineTable();
  EXPECT_EQ(sine[0], 0.0f);
  EXPECT_EQ(sine[163'840], 1.0f);
  EXPECT_EQ(sine[491'520], -1.0f);
  EXPECT_EQ(sine[1000], static_cast<float>(std::sin(2 * (1000.0 / 655'360) * 3.1415927410125732)));
}

}  // namespace
}  // namespace tickwave
