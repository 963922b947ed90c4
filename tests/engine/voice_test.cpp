// Note start, unison spread, the gate clock and the pitch-LFO spread of a voice.
#include "fast/voice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "core/note_frequency.h"
#include "fast/synth.h"
#include "support/part_render.h"
#include "support/test_signal.h"

namespace tickwave {
namespace {

TEST(Voice, Note45StartsAt440Hz) {
  Voice voice;
  voice.start(45);
  EXPECT_EQ(voice.lastFrequency[0], 440.0f);
  voice.start(57);
  EXPECT_EQ(voice.lastFrequency[0], 880.0f);
  voice.start(0);
  EXPECT_NEAR(voice.lastFrequency[0], 32.703f, 0.001f);
}

TEST(Voice, UnisonOffsetsAndStartPhases) {
  Voice voice;
  voice.unisonCount = 4;
  voice.unisonSpread = 1;
  voice.start(45);
  const double offsets[4] = {-1, -0.5, 0, 0.5};
  const float phases[4] = {0, 0.0625f, 0.125f, 0.1875f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(voice.lastFrequency[i], static_cast<float>(440 * std::exp2(offsets[i] / 12))) << i;
    EXPECT_EQ(voice.oscillators[i].phase, phases[i]) << i;
    EXPECT_EQ(voice.oscillators[i].noiseLastPhase, 1.0f);
  }
  Voice single;
  single.unisonSpread = 2;
  single.start(45);
  EXPECT_EQ(single.lastFrequency[0], static_cast<float>(440 * std::exp2(-2.0 / 12)));
}

// The held-pitch memo against the plain frequency, toSingle(noteFrequency),
// through a run of pitches as a new voice meets them (no pitch computed yet):
// repeats, -0 after +0 and back, repeated NaN and infinities, and subnormals of
// either sign.
TEST(Voice, HeldPitchMemoEqualsThePlainFrequency) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float pitches[] = {45,  45,  45.5f, 45.5f, 0,      -0.0f,   -0.0f, 0,   nan, nan,
                           inf, inf, -inf,  -inf,  1e-40f, -1e-40f, 0,     200, 200, 45};
  FloatMemo frequencies{&noteFrequency};
  float lastPitch = nan;
  float lastFrequency = 0;
  for (float pitch : pitches) {
    const float f = pitchFrequencyMemo(pitch, lastPitch, lastFrequency, frequencies);
    EXPECT_EQ(testing::floatBits(f), testing::floatBits(toSingle(noteFrequency(pitch)))) << pitch;
    lastPitch = pitch;
    lastFrequency = f;
  }
}

// A copy of a constructed engine's voice, so it has tables and parameters,
// rendered with a context of its own.
struct EngineVoice : ::testing::Test {
  std::unique_ptr<Synth> synth = std::make_unique<Synth>();
  Voice voice = synth->channel(0).voices[0];
  std::unique_ptr<RenderContext> context = std::make_unique<RenderContext>();
  float sum[64] = {};
  void render() { testing::renderVoice(voice, *context, sum); }
};

TEST_F(EngineVoice, GateStepsChangeInBlock41ThenAfter40Or41Blocks) {
  voice.start(45);
  for (int block = 1; block <= 40; ++block) {
    render();
    ASSERT_EQ(voice.gateIndex, 0) << block;
  }
  render();
  EXPECT_EQ(voice.gateIndex, 1);
  EXPECT_NEAR(voice.gatePhase, 40.02f, 1e-3);
  for (int block = 42; block <= 80; ++block) render();
  EXPECT_EQ(voice.gateIndex, 1);
  render();
  EXPECT_EQ(voice.gateIndex, 2);
}

TEST_F(EngineVoice, IdleVoiceTouchesNothing) {
  context->voiceScratch.fill(0.5f);
  sum[3] = 0.25f;
  render();
  EXPECT_EQ(voice.gatePhase, 0.0f);
  EXPECT_EQ(context->voiceScratch[0], 0.5f);
  EXPECT_EQ(sum[3], 0.25f);
}

TEST_F(EngineVoice, FirstBlockRampsFromSilenceToTheDelayLevel) {
  voice.start(45);
  render();
  EXPECT_EQ(voice.lastAmplitude, 0.0001f);
  // The amplitude ramps from 0, so the first sample of the block is silent.
  EXPECT_EQ(sum[0], 0.0f);
  EXPECT_NE(sum[63], 0.0f);
}

TEST(Voice, PitchLfoSpreadDependsOnUnisonCount) {
  const struct {
    int32_t count;
    float v[4];
  } cases[] = {{1, {0.5f, -0.5f, -2.5f, -4.5f}},
               {2, {0, 1, 0, -1}},
               {4, {-1, -1.5f, 2, 1.5f}},
               {8, {-3, -3.25f, -3.5f, -3.75f}}};
  for (const auto& c : cases) {
    Voice voice;
    voice.unisonCount = c.count;
    voice.setPitchLfo(0.01f, 0.3f);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(voice.pitchMods[i].lfoIncrement,
                static_cast<float>(0.01f + static_cast<double>(0.02f) * c.v[i]))
          << "count " << c.count << " modulator " << i;
      EXPECT_EQ(voice.pitchMods[i].lfoDepth, 0.3f);
    }
  }
}

TEST(Voice, FallingPitchRampGlidesDownAndStays) {
  Voice voice;
  voice.setPitchRamp(1, 0.01f, 12);
  EnvelopeLfo& mod = voice.pitchMods[0];
  FloatMemo sines{&lfoSine};
  float out = 0;
  for (int i = 0; i < 150; ++i) out = mod.stepRamp(MemoLfoWave{sines});
  EXPECT_NEAR(out, -12.12f, 0.01f);
  EXPECT_EQ(mod.stepRamp(MemoLfoWave{sines}), out);
}

}  // namespace
}  // namespace tickwave
