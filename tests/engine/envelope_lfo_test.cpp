// The envelope's stage machine, its overshoots and zero-time stages, and the ramp step.
#include "fast/envelope_lfo.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/envelope_lfo.h"
#include "support/test_signal.h"

namespace tickwave {
namespace {

FloatMemo sines{&lfoSine};

EnvelopeLfo makeEnvelope(float delay, float attack, float decay, float sustainTime,
                         float sustainLevel, float release, bool hold) {
  EnvelopeLfo env;
  env.unipolar = true;
  env.scale = 1;
  env.delayTime = delay;
  env.attackTime = attack;
  env.decayTime = decay;
  env.sustainTime = sustainTime;
  env.sustainLevel = sustainLevel;
  env.releaseTime = release;
  env.hold = hold;
  return env;
}

std::vector<float> steps(EnvelopeLfo& env, int n) {
  std::vector<float> out;
  for (int i = 0; i < n; ++i) out.push_back(env.step(MemoLfoWave{sines}));
  return out;
}

TEST(EnvelopeLfo, AllStagesOfOneTickOvershootByOneRate) {
  EnvelopeLfo env = makeEnvelope(1, 1, 1, 1, 0.5f, 1, false);
  env.trigger();
  const std::vector<float> out = steps(env, 16);
  const float expected[16] = {0.0001f, 0.0002f,   0.0002f,   1.0f,     1.9998f,  1.9998f,
                              0.5f,    -0.9998f,  -0.9998f,  0.49999f, 0.49998f, 0.49998f,
                              0.0f,    -0.49998f, -0.49998f, -0.49998f};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(out[i], expected[i], 2e-6) << "tick " << i;
  EXPECT_EQ(env.stage, EnvelopeStage::Idle);
}

TEST(EnvelopeLfo, HoldKeepsSustainExactlyUntilRelease) {
  EnvelopeLfo env = makeEnvelope(1, 1, 1, 1, 0.5f, 1, true);
  env.trigger();
  steps(env, 9);
  for (float v : steps(env, 20)) EXPECT_EQ(v, 0.5f);
  EXPECT_EQ(env.stage, EnvelopeStage::Sustain);
  env.release();
  EXPECT_EQ(env.step(MemoLfoWave{sines}), 0.0f);  // Release with time 1 lands on 0 at once
  EXPECT_EQ(env.stage, EnvelopeStage::Release);
}

TEST(EnvelopeLfo, TriggerThenDelayOfOneTick) {
  EnvelopeLfo env = makeEnvelope(1, 10, 1, 1, 1, 1, true);
  env.trigger();
  EXPECT_EQ(env.step(MemoLfoWave{sines}), 0.0001f);
  EXPECT_EQ(env.target, 0.0001f);
  EXPECT_EQ(env.rate, 0.0001f);
  EXPECT_EQ(env.step(MemoLfoWave{sines}),
            0.0002f);  // equal to the target still counts as not passed
  env.step(MemoLfoWave{sines});
  EXPECT_TRUE(env.advance);
  EXPECT_EQ(env.stage, EnvelopeStage::Delay);
  env.step(MemoLfoWave{sines});
  EXPECT_EQ(env.stage, EnvelopeStage::Attack);
  // Attack of 10 ticks from 0.0002 lands exactly on 1.0, overshoots once, holds.
  steps(env, 9);
  EXPECT_EQ(env.level, 1.0f);
  EXPECT_NEAR(env.step(MemoLfoWave{sines}), 1.09998f, 1e-6);
  EXPECT_NEAR(env.step(MemoLfoWave{sines}), 1.09998f, 1e-6);
  env.step(MemoLfoWave{sines});
  EXPECT_EQ(env.stage, EnvelopeStage::Decay);
}

TEST(EnvelopeLfo, ZeroTimeStagesPassWithinOneTickAndCostARampEach) {
  EnvelopeLfo env = makeEnvelope(0, 0, 10, 1, 0.5f, 1, true);
  env.lfoIncrement = 0.25f;
  env.trigger();
  env.step(MemoLfoWave{sines});
  EXPECT_EQ(env.stage, EnvelopeStage::Decay);
  EXPECT_EQ(env.lfoPhase, 0.75f);  // three ramp steps, two discarded
  // 1.0 plus three decay ticks of -0.05.
  EXPECT_NEAR(env.level, 1.0f - 3 * 0.05f, 1e-6);
}

TEST(EnvelopeLfo, ReleaseFromExactZeroNeverEnds) {
  EnvelopeLfo env = makeEnvelope(1, 1, 1, 1, 1, 50, true);
  env.release();
  for (int i = 0; i < 100; ++i) env.step(MemoLfoWave{sines});
  EXPECT_EQ(env.stage, EnvelopeStage::Release);
  EXPECT_EQ(env.level, 0.0f);
}

TEST(EnvelopeLfo, ReleaseOnIdleClimbsBackFromBelowZero) {
  EnvelopeLfo env = makeEnvelope(1, 1, 1, 1, 0.5f, 1, false);
  env.trigger();
  steps(env, 16);
  ASSERT_EQ(env.stage, EnvelopeStage::Idle);
  ASSERT_LT(env.level, 0);
  env.release();
  env.step(MemoLfoWave{sines});
  EXPECT_EQ(env.stage, EnvelopeStage::Release);
  EXPECT_EQ(env.falling, 0);
  EXPECT_GT(env.rate, 0);
  steps(env, 3);
  EXPECT_EQ(env.stage, EnvelopeStage::Idle);
}

TEST(EnvelopeLfo, RampStopsJustPastItsTargetAndOutputsBipolarLfo) {
  EnvelopeLfo mod;
  mod.target = 1;
  mod.rate = 0.01f;
  mod.scale = 2;
  float last = 0;
  for (int i = 0; i < 200; ++i) last = mod.stepRamp(MemoLfoWave{sines});
  EXPECT_GT(mod.level, 1.0f);
  EXPECT_LT(mod.level, 1.0f + 0.0101f);
  EXPECT_EQ(last, mod.level * 2);
  EXPECT_TRUE(mod.advance);

  mod.lfoDepth = 0.5f;
  mod.lfoIncrement = 1.5707964f;
  mod.lfoPhase = 0;
  // sin(pi/2) * depth + level * scale
  EXPECT_NEAR(mod.stepRamp(MemoLfoWave{sines}), 0.5f + mod.level * 2, 1e-6);
}

TEST(EnvelopeLfo, LevelOnTheWrongSideOfTheTargetNeverMoves) {
  EnvelopeLfo mod;
  mod.target = 0;
  mod.level = 0.5f;
  mod.rate = 0.1f;
  mod.scale = 1;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(mod.stepRamp(MemoLfoWave{sines}), 0.5f);
  EXPECT_TRUE(mod.advance);
}

// The no-LFO skip against the plain step (reference::EnvelopeLfo::stepRamp):
// without an LFO (depth +0) the sine is skipped where it cannot change the
// output; a held level of -0 (a zero level times either sign of scale), where
// its sign would show, a depth of -0, and phases that are not finite still
// follow the formula. Levels and scales of every sign, zero, NaN and infinity.
TEST(EnvelopeLfo, NoLfoSkipEqualsThePlainStepToTheBit) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float phases[] = {0.5f, 3.5f, -1.0f, 40.0f, 0.0f, -0.0f, inf, -inf, nan};
  const float levels[] = {0.0f, -0.0f, 0.25f, -3.0f, 1e-40f, inf, nan};
  const float scales[] = {2.0f, -2.0f, 0.0f, -0.0f, 1e-30f};
  for (const bool unipolar : {false, true}) {
    for (const float depth : {0.0f, -0.0f, 0.5f, nan}) {
      for (const float phase : phases) {
        for (const float level : levels) {
          for (const float scale : scales) {
            EnvelopeLfo env;
            EnvelopeLfo plain;
            env.unipolar = plain.unipolar = unipolar;
            env.lfoDepth = plain.lfoDepth = depth;
            env.lfoPhase = plain.lfoPhase = phase;
            env.level = plain.level = level;
            env.target = plain.target = 0.5f;
            env.rate = plain.rate = 0.125f;
            env.falling = plain.falling = 1;
            env.scale = plain.scale = scale;
            const float out = env.stepRamp(MemoLfoWave{sines});
            const float expected = plain.stepRamp(PlainLfoWave{});
            EXPECT_EQ(testing::floatBits(out), testing::floatBits(expected))
                << unipolar << " " << depth << " " << phase << " " << level << " " << scale;
            EXPECT_EQ(testing::floatBits(env.level), testing::floatBits(plain.level));
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace tickwave
