// Voice assignment, the soft clip, pan, echo and the activity countdown of a channel.
#include "synth/channel.h"

#include <gtest/gtest.h>

#include <memory>

#include "synth/synth.h"

namespace tickwave {
namespace {

struct EngineChannel : ::testing::Test {
  std::unique_ptr<Synth> synth = std::make_unique<Synth>();
  Channel& channel = synth->channels[0];
  EngineBlock out{};
  void render() { channel.render(synth->oscillatorShared, out.data()); }
};

TEST_F(EngineChannel, RepeatedNoteTakesANewVoiceAndReleasesTheOld) {
  channel.noteOn(40);
  EXPECT_EQ(channel.noteVoice[40], 0);
  channel.noteOn(40);
  EXPECT_EQ(channel.noteVoice[40], 1);
  EXPECT_EQ(channel.voices[0].ampEnv.stage, Sustain);
  EXPECT_TRUE(channel.voices[0].ampEnv.advance);  // its next step enters Release
}

TEST_F(EngineChannel, FullChannelTakesOverVoiceZero) {
  for (int n = 0; n < 8; ++n) channel.noteOn(30 + n);
  channel.noteOn(60);
  EXPECT_EQ(channel.noteVoice[60], 0);
  EXPECT_EQ(channel.noteVoice[30], 0);  // the old note still names voice 0
  EXPECT_EQ(channel.voices[0].note, 60.0f);
}

TEST_F(EngineChannel, Note255HasItsOwnEntry) {
  channel.noteOn(255);
  EXPECT_EQ(channel.noteVoice[255], 0);
  EXPECT_EQ(channel.noteVoice[254], -1);
}

TEST_F(EngineChannel, QuietChannelFallsDormantAfter5513Blocks) {
  ASSERT_EQ(channel.activityCountdown, 44'100);
  for (int i = 0; i < 5'512; ++i) render();
  EXPECT_EQ(channel.activityCountdown, 4);
  render();
  EXPECT_EQ(channel.activityCountdown, -4);
  channel.noteOn(45);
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
  channel.noteOn(45);
  for (int i = 0; i < 100; ++i) render();
  for (int32_t i = 0; i < channel.delayLeft.cleared; ++i) ASSERT_EQ(channel.delayLeft.buffer[i], 0.0f);
  for (int f = 0; f < 64; ++f) EXPECT_EQ(out[2 * f + 1], 0.0f);  // pan fully left
}

TEST(SoftClip, CubicInsideFlatBeyond) {
  EXPECT_EQ(softClip(0.5f), static_cast<float>(0.5 - 0.125 / 3));
  EXPECT_NEAR(softClip(0.5f), 0.4583333f, 1e-7);
  EXPECT_EQ(softClip(-0.5f), -softClip(0.5f));
  for (float c : {1.0f, 1.5f, 1e9f}) {
    EXPECT_EQ(softClip(c), 0.6666667f);
    EXPECT_EQ(softClip(-c), -0.6666667f);
  }
  EXPECT_EQ(softClip(0), 0.0f);
}

}  // namespace
}  // namespace tickwave
