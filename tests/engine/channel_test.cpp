// Voice assignment, the soft clip, pan, echo and the activity countdown of a channel.
#include "fast/channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>

#include "fast/synth.h"
#include "reference/channel.h"
#include "support/part_render.h"

namespace tickwave {
namespace {

// Channel 0 of a constructed engine, played through the engine; the other
// channels stay silent.
struct EngineChannel : ::testing::Test {
  std::unique_ptr<Synth> synth = std::make_unique<Synth>();
  const Channel& channel = synth->channel(0);
  const float* out = nullptr;
  void noteOn(uint8_t note) { synth->noteOn(0, note); }
  void render() {
    synth->renderBlock();
    out = synth->channelBlock(0);
  }
};

TEST_F(EngineChannel, RepeatedNoteTakesANewVoiceAndReleasesTheOld) {
  noteOn(40);
  EXPECT_EQ(channel.noteVoice[40], 0);
  noteOn(40);
  EXPECT_EQ(channel.noteVoice[40], 1);
  EXPECT_EQ(channel.voices[0].ampEnv.stage, EnvelopeStage::Sustain);
  EXPECT_TRUE(channel.voices[0].ampEnv.advance);  // its next step enters Release
}

TEST_F(EngineChannel, FullChannelTakesOverVoiceZero) {
  for (int n = 0; n < 8; ++n) noteOn(static_cast<uint8_t>(30 + n));
  noteOn(60);
  EXPECT_EQ(channel.noteVoice[60], 0);
  EXPECT_EQ(channel.noteVoice[30], 0);  // the old note still names voice 0
  EXPECT_EQ(channel.voices[0].note, 60.0f);
}

TEST_F(EngineChannel, Note255HasItsOwnEntry) {
  noteOn(255);
  EXPECT_EQ(channel.noteVoice[255], 0);
  EXPECT_EQ(channel.noteVoice[254], -1);
}

TEST_F(EngineChannel, QuietChannelFallsDormantAfter5513Blocks) {
  ASSERT_EQ(channel.activityCountdown, 44'100);
  for (int i = 0; i < 5'512; ++i) render();
  EXPECT_EQ(channel.activityCountdown, 4);
  render();
  EXPECT_EQ(channel.activityCountdown, -4);
  noteOn(45);
  EXPECT_EQ(channel.activityCountdown, 44'100);
}

TEST_F(EngineChannel, PanSidesAlwaysAddUpToTwo) {
  const struct {
    uint8_t pan;
    float left, right;
  } cases[] = {{127, 2, 0}, {0, 0, 2}, {63, 0.99212599f, 1.00787401f}};
  for (const auto& c : cases) {
    synth->setParameter(0, static_cast<int>(ParamId::ChannelPan), c.pan);
    EXPECT_FLOAT_EQ(channel.panLeft, c.left);
    EXPECT_FLOAT_EQ(channel.panRight, c.right);
  }
}

// One note through a channel with a 1,000-sample echo of feedback 0: once the
// line has passed, the output is exactly pan * y, so the two sides keep the
// ratio of their pans.
TEST_F(EngineChannel, EchoWithoutFeedbackOnlyDelays) {
  synth->setParameter(0, static_cast<int>(ParamId::DelaySync), 0);
  synth->setParameter(0, static_cast<int>(ParamId::DelayTimeLeft), 1);
  synth->setParameter(0, static_cast<int>(ParamId::ChannelPan), 127);
  noteOn(45);
  for (int i = 0; i < 100; ++i) render();
  for (int32_t i = 0; i < channel.delayLeft.cleared; ++i)
    ASSERT_EQ(channel.delayLeft.buffer[i], 0.0f);
  for (int f = 0; f < 64; ++f) EXPECT_EQ(out[2 * f + 1], 0.0f);  // pan fully left
}

TEST(SoftClip, CubicInsideFlatBeyond) {
  using reference::softClip;
  EXPECT_EQ(softClip(0.5f), static_cast<float>(0.5 - 0.125 / 3));
  EXPECT_NEAR(softClip(0.5f), 0.4583333f, 1e-7);
  EXPECT_EQ(softClip(-0.5f), -softClip(0.5f));
  for (float c : {1.0f, 1.5f, 1e9f}) {
    EXPECT_EQ(softClip(c), 0.6666667f);
    EXPECT_EQ(softClip(-c), -0.6666667f);
  }
  EXPECT_EQ(softClip(0), 0.0f);
}

// The filter input of a block, eight frames at a time, against each frame's
// gain, soft clip and mix in the plain form, one at a time: a sweep through the cubic part,
// both flat parts and the corners at +-1, at two drives and mixes.
TEST_F(EngineChannel, ShapedInputIsEachFrameGainedClippedAndMixed) {
  constexpr float clipScale = 0.00025f;
  auto bare = std::make_unique<Channel>();
  auto batch = std::make_unique<VoiceFilterBatch<maxVoiceRows>>();
  batch->count = 2;
  for (int j = 0; j < blockFrames; ++j) {
    // Two voices: their sum runs from -1.6 to 1.6 full scales, through 0.
    batch->wet[0][j] = clipScale * (static_cast<float>(j) - 31.5f) / 20;
    batch->wet[1][j] = j == 40 ? clipScale : j == 41 ? -2 * clipScale : 0.0f;
  }
  struct Setting {
    float gain;
    float drive;
    float mix;
  };
  for (const Setting& setting :
       {Setting{1, 1, 0.5f}, Setting{0.7f, 9.5f, 1}, Setting{3, 0.3f, 0.25f}}) {
    bare->gain = setting.gain;
    bare->drive = setting.drive;
    bare->distortionMix = setting.mix;
    float x[blockFrames];
    ASSERT_TRUE(bare->shapeFilterInput(*batch, 0, 2, x));
    for (int j = 0; j < blockFrames; ++j) {
      const float sum = (0.0f + batch->wet[0][j]) + batch->wet[1][j];
      const float expected = reference::shapeSample(setting.gain, setting.drive, setting.mix, sum);
      ASSERT_EQ(std::bit_cast<uint32_t>(x[j]), std::bit_cast<uint32_t>(expected))
          << "gain " << setting.gain << " drive " << setting.drive << " frame " << j;
    }
  }
}

// The silent-channel skip against the plain form of a block without a sounding
// voice: for every byte of each parameter the skip depends on (gain, drive,
// mix, both cut-offs and dampings), the plain shaping of a +0 sum
// (reference::shapeSample) gives the +0 the skip writes, and the plain filters
// at rest (reference::Biquad with the channel's coefficients) turn it into +0
// and stay at rest, which the skip leaves out. With state in a filter the skip
// writes the +0 inputs and runs the filters.
TEST_F(EngineChannel, SilentChannelSkipEqualsThePlainForm) {
  const auto plainCopy = [](const Biquad& section) {
    reference::Biquad plain;
    plain.b0 = section.b0;
    plain.b1 = section.b1;
    plain.b2 = section.b2;
    plain.a1 = section.a1;
    plain.a2 = section.a2;
    return plain;
  };
  const ParamId params[] = {ParamId::ChannelGain,    ParamId::DistortionDrive,
                            ParamId::DistortionMix,  ParamId::LowpassCutoff,
                            ParamId::LowpassDamping, ParamId::HighpassCutoff,
                            ParamId::HighpassDamping};
  auto batch = std::make_unique<VoiceFilterBatch<maxVoiceRows>>();
  for (const ParamId param : params) {
    for (int byte = 0; byte < 256; ++byte) {
      synth->setParameter(0, static_cast<int>(param), static_cast<uint8_t>(byte));
      SCOPED_TRACE(::testing::Message() << paramNames[static_cast<int>(param)] << " " << byte);
      const float x =
          reference::shapeSample(channel.gain, channel.drive, channel.distortionMix, 0.0f);
      ASSERT_EQ(std::bit_cast<uint32_t>(x), 0u);
      reference::Biquad low = plainCopy(channel.lowPassFilter);
      reference::Biquad high = plainCopy(channel.highPassFilter);
      for (int j = 0; j < blockFrames; ++j) {
        ASSERT_EQ(std::bit_cast<uint32_t>(high.processSample(low.processSample(x))), 0u);
      }
      for (float v : {low.x1, low.x2, low.y1, low.y2, high.x1, high.x2, high.y1, high.y2}) {
        ASSERT_EQ(std::bit_cast<uint32_t>(v), 0u);
      }
      // The skip itself, on a channel set as the engine's (whose filters it may disturb).
      auto shaped = std::make_unique<Channel>();
      shaped->gain = channel.gain;
      shaped->drive = channel.drive;
      shaped->distortionMix = channel.distortionMix;
      shaped->lowPassFilter = channel.lowPassFilter;
      shaped->highPassFilter = channel.highPassFilter;
      float filterInput[blockFrames];
      ASSERT_FALSE(shaped->shapeFilterInput(*batch, 0, 0, filterInput));
      shaped->highPassFilter.y2 = 0.5f;  // a filter still ringing
      std::fill_n(filterInput, blockFrames, 1.0f);
      ASSERT_TRUE(shaped->shapeFilterInput(*batch, 0, 0, filterInput));
      for (float v : filterInput) ASSERT_EQ(std::bit_cast<uint32_t>(v), std::bit_cast<uint32_t>(x));
    }
    synth->setParameter(0, static_cast<int>(param), defaultParams[static_cast<int>(param)]);
  }
}

}  // namespace
}  // namespace tickwave
