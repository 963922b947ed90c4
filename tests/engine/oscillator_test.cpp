// Table choice, phase handling with and without FM, and the shared noise generator.
#include "synth/oscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "synth/channel.h"

namespace tickwave {
namespace {

// An oscillator reading a channel's tables, with table k filled with the value k
// so the chosen table shows in the output.
struct NumberedTables {
  std::unique_ptr<Channel> channel = std::make_unique<Channel>();
  Oscillator osc;
  OscillatorShared shared;

  NumberedTables() {
    for (int k = 0; k < tableCount; ++k) {
      for (int i = 0; i < 4 * channel->tableLengths[k]; ++i) channel->tables[k][i] = static_cast<float>(k);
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
  } cases[] = {{20, 0},      {220.4f, 0},  {220.5f, 1},  {440, 1},   {441, 2},    {881, 2},
               {882, 3},     {1764, 4},    {3528, 5},    {7350, 6},  {14'700, 7}, {29'400, 8},
               {88'199, 8},  {88'200, 9},  {500'000, 9}, {0, 0},     {-5, 0}};
  for (const auto& c : cases) {
    NumberedTables t;
    t.osc.phase = 0.1f;
    t.osc.render(t.shared, c.hz, 0, 1.0f, 0);
    EXPECT_EQ(t.shared.voiceScratch[0], static_cast<float>(0.00025 * c.table)) << c.hz << " Hz";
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
  t.osc.render(t.shared, 100, 0, 1.0f, 0);
  EXPECT_EQ(t.shared.voiceScratch[0], static_cast<float>(0.00025 * 1604));
}

TEST(Oscillator, PlainPathKeepsFmPhaseAndWrapsPhaseIntoTwoToThree) {
  NumberedTables t;
  t.osc.fmPhase = 1234.0f;
  t.osc.render(t.shared, 1000, 0, 1.0f, 0);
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
    t.osc.render(t.shared, 300, 0, 1.0f, 0);
    ASSERT_GE(t.osc.phase, 1.0f);
    ASSERT_LE(t.osc.phase, 3.0f);
    ASSERT_GE(t.osc.fmPhase, 0.0f);
    ASSERT_LT(t.osc.fmPhase, 655'360.0f);
  }
}

TEST(Oscillator, FirstNoiseDrawAfterStart) {
  Oscillator osc;
  OscillatorShared shared;
  osc.noiseOn = true;
  osc.noiseLastPhase = 1.0f;
  const float v = 16'807.0f / 8'388'608.0f;
  EXPECT_EQ(osc.noiseSample(shared, 0.125f), static_cast<float>(v * 0.125));
  EXPECT_EQ(shared.noiseState, 16'807u);
  // Moving forward draws nothing new: the ramp is extrapolated by the phase.
  EXPECT_EQ(osc.noiseSample(shared, 2.5f), static_cast<float>(v * 2.5));
  EXPECT_EQ(shared.noiseState, 16'807u);
  // A wrap draws the next value.
  osc.noiseSample(shared, 2.01f);
  EXPECT_EQ(shared.noiseState, 16'807u * 16'807u);
  EXPECT_EQ(osc.noisePrev, v);
}

TEST(Oscillator, NoiseOffReturnsZeroAndDrawsNothing) {
  Oscillator osc;
  OscillatorShared shared;
  osc.noiseLastPhase = 1.0f;
  EXPECT_EQ(osc.noiseSample(shared, 2.5f), 0.0f);
  EXPECT_EQ(shared.noiseState, 1u);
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
