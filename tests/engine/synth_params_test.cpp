// The parameter block's mapping: defaults, group setters, bounds and ignored indices.
#include <gtest/gtest.h>

#include <memory>

#include "core/param_mapping.h"
#include "fast/synth.h"

namespace tickwave {
namespace {

int id(ParamId p) {
  return static_cast<int>(p);
}

// Every test works on channel 2. The channel is held by reference, so it reflects each later
// setParameter call.
struct Params : ::testing::Test {
  std::unique_ptr<Synth> synth = std::make_unique<Synth>();
  const Channel& channel = synth->channel(2);
  void set(ParamId p, uint8_t v) { synth->setParameter(2, id(p), v); }
};

TEST_F(Params, DefaultBlockDerivedValues) {
  // The comparisons are exact, so these values pin both the default bytes and the order of float
  // operations in each formula. By the cutoff formula used below (unit × 8,000 + 10), 8,010 means
  // a unit of 1 and 10 means a unit of 0.
  EXPECT_EQ(channel.gain, 1.6523328f);
  EXPECT_EQ(channel.panLeft, 0.99212599f);
  EXPECT_EQ(channel.panRight, 1.00787401f);
  EXPECT_EQ(channel.lowPassFilter.frequency, 8010.0f);
  EXPECT_EQ(channel.highPassFilter.frequency, 10.0f);
  EXPECT_EQ(channel.lowPassFilter.damping, 1.45f);
  EXPECT_EQ(channel.highPassFilter.damping, 1.45f);
  EXPECT_EQ(channel.drive, 0.0f);
  EXPECT_EQ(channel.distortionMix, 0.0f);
  EXPECT_EQ(channel.delayLeft.length, 0);
  EXPECT_EQ(channel.delayLeft.feedback, 0.0f);
  EXPECT_EQ(synth->channelReverbSend(2), 0.0f);
  // Voice 5 and oscillator 9 lie beyond the single unison oscillator. They show that settings
  // reach every voice and oscillator, not just the sounding ones.
  const Voice& voice = channel.voices[5];
  EXPECT_EQ(voice.unisonCount, 1);
  EXPECT_EQ(voice.oscillators[9].fmRatio, 0.0f);
  EXPECT_EQ(voice.oscillators[9].fmDepth, 0.0f);
  EXPECT_EQ(voice.ampEnv.attackTime, 117.39098f);
  EXPECT_EQ(voice.ampEnv.decayTime, 117.39098f);
  EXPECT_EQ(voice.ampEnv.releaseTime, 117.39098f);
  EXPECT_EQ(voice.ampEnv.sustainTime, 445.79218f);
  EXPECT_EQ(voice.ampEnv.sustainLevel, 1.0f);
  EXPECT_TRUE(voice.ampEnv.hold);
  for (float g : voice.stepGate) EXPECT_EQ(g, 1.0f);
}

// Unsynced, each time step is 1,000 samples (31 gives 31,000). Synced steps are longer. Both are
// capped at 220,500: synced 86 reaches the cap while 85 does not, and unsynced 255 is clipped to
// it.
TEST_F(Params, EchoLengths) {
  const struct {
    uint8_t sync, time;
    int32_t length;
  } cases[] = {{1, 1, 2'583},    {1, 31, 80'103},  {0, 31, 31'000},   {0, 127, 127'000},
               {1, 85, 219'638}, {1, 86, 220'500}, {1, 255, 220'500}, {0, 255, 220'500}};
  for (const auto& c : cases) {
    set(ParamId::DelaySync, c.sync);
    set(ParamId::DelayTimeLeft, c.time);
    set(ParamId::DelayTimeRight, c.time);
    EXPECT_EQ(channel.delayLeft.length, c.length) << int{c.sync} << " " << int{c.time};
    EXPECT_EQ(channel.delayRight.length, c.length);
  }
}

// Byte 1 puts the same fixed 32-step pattern into every voice, and byte 0 restores an all-open
// gate.
TEST_F(Params, StepGatePattern) {
  set(ParamId::StepGate, 1);
  const float expected[32] = {1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 1, 1, 1, 0,
                              1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1, 0};
  for (const Voice& voice : channel.voices) {
    for (int k = 0; k < 32; ++k) EXPECT_EQ(voice.stepGate[k], expected[k]) << k;
  }
  set(ParamId::StepGate, 0);
  for (float g : channel.voices[3].stepGate) EXPECT_EQ(g, 1.0f);
}

// Index 0 and indices 46 to 255 are ignored. Neither the stored block nor a derived value such as
// gain moves.
TEST_F(Params, IgnoredIndicesChangeNothing) {
  const InstrumentParams before = synth->instrument(2);
  const float gain = channel.gain;
  synth->setParameter(2, 0, 99);
  for (int index = 46; index < 256; ++index) synth->setParameter(2, index, 77);
  EXPECT_EQ(synth->instrument(2), before);
  EXPECT_EQ(channel.gain, gain);
}

// The derived count is clamped to 1 to 16 (0 becomes 1, and 17 and 255 become 16). Meanwhile index
// 5 of the stored block keeps the raw byte.
TEST_F(Params, UnisonCountIsHeldToOneToSixteen) {
  const struct {
    uint8_t byte;
    int32_t count;
  } cases[] = {{0, 1}, {1, 1}, {7, 7}, {16, 16}, {17, 16}, {255, 16}};
  for (const auto& c : cases) {
    set(ParamId::UnisonCount, c.byte);
    EXPECT_EQ(channel.voices[0].unisonCount, c.count) << int{c.byte};
    EXPECT_EQ(synth->instrument(2)[5], c.byte);  // the byte is stored as it came
  }
}

// Setting an envelope time after the LFO rate zeroes the LFO increment.
TEST_F(Params, FilterEnvelopeSetterStopsTheFilterLfo) {
  set(ParamId::FilterEnvLfoRate, 127);
  EXPECT_EQ(channel.voices[0].filterEnv.lfoIncrement, 0.06666667f);
  set(ParamId::FilterEnvDecay, 10);
  EXPECT_EQ(channel.voices[0].filterEnv.lfoIncrement, 0.0f);

  // A full application runs the envelope setter after the LFO setter.
  InstrumentParams block = synth->instrument(2);
  block[id(ParamId::FilterEnvLfoRate)] = 127;
  block[id(ParamId::FilterEnvLfoDepth)] = 64;
  synth->loadInstrument(2, block);
  EXPECT_EQ(channel.voices[0].filterEnv.lfoIncrement, 0.0f);
  EXPECT_EQ(channel.voices[0].filterEnv.lfoDepth, static_cast<float>(64 / 127.0));
}

// Four blocks of a held note leave nonzero filter history. A cutoff change zeroes the history of
// both the low-pass and high-pass filters, and the new frequency is the rounded unit times 8,000
// plus 10.
TEST_F(Params, FilterChangeClearsBothChannelFilters) {
  synth->noteOn(2, 40);
  for (int b = 0; b < 4; ++b) synth->renderBlock();
  ASSERT_NE(channel.lowPassFilter.y1, 0.0f);
  ASSERT_NE(channel.highPassFilter.x2, 0.0f);
  set(ParamId::LowpassCutoff, 100);
  EXPECT_EQ(channel.lowPassFilter.y1, 0.0f);
  EXPECT_EQ(channel.highPassFilter.x2, 0.0f);
  EXPECT_EQ(channel.lowPassFilter.frequency,
            static_cast<float>(static_cast<float>(100 / 127.0) * 8000.0 + 10));
}

// An amp-envelope change sends the sounding voice straight to Idle, and the note-to-voice entry
// for note 40 reads 0.
TEST_F(Params, AmpEnvelopeChangeSilencesSoundingVoices) {
  synth->noteOn(2, 40);
  ASSERT_NE(channel.voices[0].ampEnv.stage, EnvelopeStage::Idle);
  set(ParamId::AmpEnvRelease, 20);
  EXPECT_EQ(channel.voices[0].ampEnv.stage, EnvelopeStage::Idle);
  EXPECT_EQ(channel.noteVoice[40], 0);
}

// Bytes above 127 are not clamped. Pan 200 drives the right gain negative while the two gains
// still sum to 2, and sustain 254 gives 254 / 127 = 2.
TEST_F(Params, BytesAboveTheDesignRangeEnterTheFormulas) {
  set(ParamId::ChannelPan, 200);
  EXPECT_LT(channel.panRight, 0.0f);
  EXPECT_FLOAT_EQ(channel.panLeft + channel.panRight, 2.0f);
  set(ParamId::AmpEnvSustainLevel, 254);
  EXPECT_EQ(channel.voices[0].ampEnv.sustainLevel, 2.0f);
  set(ParamId::ReverbSend, 127);
  EXPECT_EQ(synth->channelReverbSend(2), 1.0f);
}

// The unit p / 127 is rounded to single before it is scaled: 230 / 127 × 8,000
// + 10 is 14,498.18897… unrounded but 14,498.18874… from the single unit, and the
// two round to neighbouring singles. (A build that vectorised the filter settings
// once dropped that rounding and so sounded different.)
TEST_F(Params, CutOffsScaleTheUnitRoundedToSingle) {
  set(ParamId::LowpassCutoff, 230);
  set(ParamId::LowpassDamping, 200);
  EXPECT_EQ(channel.lowPassFilter.frequency, 14498.1885f);
  EXPECT_EQ(channel.lowPassFilter.damping, 2.2259843f);
}

// All 256 bytes are checked, including those above 127, whose unit runs up to 255 / 127.
TEST(ParamMapping, UnitIsTheByteOver127InDoubleRoundedToSingle) {
  for (int p = 0; p < 256; ++p) {
    volatile double quotient = p / 127.0;  // kept apart from the form under test
    EXPECT_EQ(unitOf(static_cast<uint8_t>(p)), static_cast<float>(quotient)) << p;
  }
}

// setParameter stores the new waveform and harmonic weight (127 gives 1.0) but does not rebuild
// the tables, unlike loadSong, which does.
TEST_F(Params, WaveformChangeIsStoredButTablesStay) {
  const float before = channel.tables[0][10];
  set(ParamId::Waveform, 1);
  set(ParamId::Harmonic2, 127);
  EXPECT_EQ(channel.waveform, Waveform::Saw);
  EXPECT_EQ(channel.harmonicWeights[1], 1.0f);
  EXPECT_EQ(channel.tables[0][10], before);
}

}  // namespace
}  // namespace tickwave
