// The table of parameter meanings against the engine: every value it shows is
// the working value the engine's setter makes of the byte, and text reads back
// to the byte it was written from.
#include "params/param_meaning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "fast/synth.h"

namespace tickwave {
namespace {

// One engine tick in seconds: 64 samples at 44,100 Hz is 1.4512 ms, which is the "1.45 ms"
// expected below for an attack byte of 0.
constexpr double tickSeconds = 64.0 / 44'100.0;

// Converts an amplitude factor to decibels, so 0.5 gives -6.02 dB; a factor of 0 gives negative
// infinity through std::log10.
double dB(float factor) {
  return 20 * std::log10(static_cast<double>(factor));
}

// The working value the engine holds after setting the byte on channel 0.
double engineValue(Synth& synth, ParamId id, uint8_t byte) {
  // Sets only the given parameter, so the one Synth carries every earlier setting into later
  // calls. The switch then reads the field that setter wrote and converts it into the unit
  // paramValue reports: tick counts into seconds, factors into dB, and fractions into percent.
  synth.setParameter(0, static_cast<int>(id), byte);
  const Channel& ch = synth.channel(0);
  const Voice& voice = ch.voices[0];
  switch (id) {
    case ParamId::FmDepth:
      return voice.oscillators[0].fmDepth;
    case ParamId::UnisonCount:
      return voice.unisonCount;
    case ParamId::Harmonic2:
      return dB(ch.harmonicWeights[1]);
    case ParamId::AmpEnvAttack:
      return voice.ampEnv.attackTime * tickSeconds;
    case ParamId::AmpEnvRelease:
      return voice.ampEnv.releaseTime * tickSeconds;
    case ParamId::AmpEnvSustainLevel:
      return dB(voice.ampEnv.sustainLevel);
    case ParamId::FilterEnvDecay:
      return voice.filterEnv.decayTime * tickSeconds;
    case ParamId::FilterEnvLfoRate:
      // The increment is in radians per tick, so dividing by 2π and by tickSeconds gives Hz: 1/15
      // rad a tick is 0.0667 / 6.2832 / 0.0014512 = 7.31 Hz.
      return voice.filterEnv.lfoIncrement / (2 * std::numbers::pi) / tickSeconds;
    case ParamId::PitchRampAmount:
      return voice.pitchMods[0].scale;
    case ParamId::PitchRampRate:
      // Because of fabs, the same ramp time results whatever the sign of rate.
      return tickSeconds / std::fabs(voice.pitchMods[0].rate);
    case ParamId::LowpassCutoff:
      return ch.lowPassFilter.frequency;
    case ParamId::LowpassDamping:
      return ch.lowPassFilter.damping;
    case ParamId::HighpassCutoff:
      // The cutoff is compared capped at 22 kHz, which is what byte 255 shows as text.
      return std::fmin(ch.highPassFilter.frequency, 22'000.0);
    case ParamId::ReverbSend:
      return dB(synth.channelReverbSend(0));
    case ParamId::DistortionMix:
      return 100 * static_cast<double>(ch.distortionMix);
    case ParamId::DistortionDrive:
      return ch.drive;
    case ParamId::ChannelGain:
      return dB(ch.gain);
    case ParamId::ChannelPan:
      // For byte 127 this yields -100, which the texts below show as "100.0% L".
      return (static_cast<double>(ch.panRight) - ch.panLeft) / 2 * 100;
    case ParamId::DelayFeedbackLeft:
      return dB(ch.delayLeft.feedback);
    default:
      // A parameter with no case here fails the test but still returns 0, so the loop runs on.
      ADD_FAILURE() << "no engine value for " << paramNames[static_cast<int>(id)];
      return 0;
  }
}

// EXPECT_DOUBLE_EQ allows only a few ULPs, so paramValue must compute the engine's numbers almost
// exactly, not approximately.
TEST(ParamMeaning, ValuesAreTheEnginesWorkingValues) {
  auto synth = std::make_unique<Synth>();
  const ParamId ids[] = {
      ParamId::FmDepth,          ParamId::UnisonCount,      ParamId::Harmonic2,
      ParamId::AmpEnvAttack,     ParamId::AmpEnvRelease,    ParamId::AmpEnvSustainLevel,
      ParamId::FilterEnvDecay,   ParamId::FilterEnvLfoRate, ParamId::PitchRampAmount,
      ParamId::PitchRampRate,    ParamId::LowpassCutoff,    ParamId::LowpassDamping,
      ParamId::HighpassCutoff,   ParamId::ReverbSend,       ParamId::DistortionMix,
      ParamId::DistortionDrive,  ParamId::ChannelGain,      ParamId::ChannelPan,
      ParamId::DelayFeedbackLeft};
  for (const ParamId id : ids) {
    // Bytes 200 and 255 lie above 127, so the check covers the whole byte range and not only the
    // low half.
    for (const int byte : {1, 7, 33, 64, 96, 127, 200, 255}) {
      const double engine = engineValue(*synth, id, static_cast<uint8_t>(byte));
      EXPECT_DOUBLE_EQ(paramValue(id, static_cast<uint8_t>(byte)), engine)
          << paramNames[static_cast<int>(id)] << " " << byte;
    }
  }
}

// Texts worked out by hand from the formulas in docs/sound-design.md.
TEST(ParamMeaning, ValueTextsInUnits) {
  struct Case {
    ParamId id;
    uint8_t byte;
    const char* text;
  };
  // Checked by hand: an attack byte of 50 is 117.4 ticks × 1.4512 ms = 170.4 ms; release byte 70
  // is 789.7 × 1.4512 ms = 1.146 s; four delay steps are 10,335.9 samples / 44,100 = 234 ms; pan
  // byte 63 is (127 − 126)/127 = 0.79 %, shown as R.
  const Case cases[] = {
      {ParamId::Waveform, 1, "saw"},
      {ParamId::Waveform, 7, "silent"},
      {ParamId::Noise, 1, "on"},
      {ParamId::StepGate, 0, "off"},
      {ParamId::PitchRampFalling, 1, "falling"},
      {ParamId::ChannelGain, 33, "4.4 dB"},   // 1.03^33 − 1 = 1.652
      {ParamId::ChannelGain, 14, "-5.8 dB"},  // 1.03^14 − 1 = 0.5126
      {ParamId::ChannelGain, 0, "-inf dB"},
      {ParamId::AmpEnvSustainLevel, 64, "-6.0 dB"},
      {ParamId::LowpassCutoff, 127, "8.01 kHz"},
      {ParamId::LowpassCutoff, 20, "1.27 kHz"},
      {ParamId::LowpassCutoff, 0, "10 Hz"},
      {ParamId::HighpassCutoff, 255, "22 kHz"},
      {ParamId::AmpEnvAttack, 0, "1.45 ms"},
      {ParamId::AmpEnvAttack, 50, "170 ms"},   // 1.1^50 = 117.4 ticks
      {ParamId::AmpEnvRelease, 70, "1.15 s"},  // 1.1^70 = 789.7 ticks
      {ParamId::PitchRampRate, 0, "off"},
      {ParamId::PitchRampAmount, 0, "1 st"},
      {ParamId::DelayTimeLeft, 4, "234 ms"},  // four gate steps of 2,583.98 samples
      {ParamId::ChannelPan, 127, "100.0% L"},
      {ParamId::ChannelPan, 0, "100.0% R"},
      {ParamId::ChannelPan, 63, "0.8% R"},
      {ParamId::FilterEnvLfoDepth, 127, "100.0%"},
      {ParamId::PitchLfoRate, 127, "7.31 Hz"},  // 1/15 rad a tick
      {ParamId::UnisonCount, 0, "1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(paramValueText(c.id, c.byte), c.text) << paramNames[static_cast<int>(c.id)];
  // The escape bytes are kept apart from "5.8" because a hex escape takes in every hex digit that
  // follows it, and the 5 would become part of it.
  EXPECT_EQ(paramValueText(ParamId::ChannelGain, 14, defaultParams, MinusSign::Typographic),
            "\xE2\x88\x92"
            "5.8 dB");
}

TEST(ParamMeaning, TextToNearestByte) {
  struct Case {
    ParamId id;
    const char* text;
    // Note that misfit is only checked against 1; withinTolerance says which side of that the text
    // must land.
    int byte;  // -1: not a text of the parameter
    bool withinTolerance;
  };
  // Out-of-range values still give a byte: "+80 dB" lands on 255 and "40 kHz" on 255, but with a
  // misfit above 1. A bare "300" is no byte at all, and "6 Hz" is in the wrong unit, so both give
  // no value.
  const Case cases[] = {
      {ParamId::ChannelGain, "-6 dB", 14, true},
      {ParamId::ChannelGain,
       "\xE2\x88\x92"
       "6 dB",
       14, true},
      {ParamId::ChannelGain, "-6dB", 14, true},
      {ParamId::ChannelGain, "+80 dB", 255, false},  // 255 is +65.5 dB, the loudest
      {ParamId::ChannelGain, "-inf dB", 0, true},
      {ParamId::ChannelGain, "96", 96, true},  // a bare number is the byte
      {ParamId::ChannelGain, "300", -1, false},
      {ParamId::ChannelGain, "6 Hz", -1, false},
      {ParamId::LowpassCutoff, "1.2 kHz", 19, true},  // 19 → 1,206.9 Hz
      {ParamId::LowpassCutoff, "1200 Hz", 19, true},
      {ParamId::LowpassCutoff, "40 kHz", 255, false},
      {ParamId::AmpEnvAttack, "20 ms", 28, true},  // 1.1^28 ticks = 20.9 ms
      {ParamId::AmpEnvAttack, "0.17 s", 50, true},
      {ParamId::AmpEnvAttack, "0 ms", 0, false},  // the shortest stage is one tick
      {ParamId::Waveform, "saw", 1, true},
      {ParamId::Waveform, "Pulse", 2, true},
      {ParamId::Waveform, "square", -1, false},
      {ParamId::Noise, "on", 1, true},
      {ParamId::PitchRampFalling, "rising", 0, true},
      {ParamId::ChannelPan, "40% L", 89, true},  // (127 − 2·89)/127 = −40.2 %
      {ParamId::ChannelPan, "C", 63, true},      // 63 and 64 lie as near: the lower
      {ParamId::PitchRampRate, "off", 0, true},
      {ParamId::ReverbSend, "off", 0, true},
      {ParamId::DistortionMix, "25%", 32, true},
      {ParamId::UnisonSpread, "0.17 st", 22, true},
  };
  for (const Case& c : cases) {
    const auto got = paramByteFromText(c.id, c.text);
    // A byte of -1 means no reading may be returned; the case then skips the byte checks.
    if (c.byte < 0) {
      EXPECT_FALSE(got.has_value()) << c.text;
      continue;
    }
    // ASSERT stops the test here, so got is never dereferenced while it is empty.
    ASSERT_TRUE(got.has_value()) << c.text;
    EXPECT_EQ(got->byte, c.byte) << paramNames[static_cast<int>(c.id)] << " " << c.text;
    EXPECT_EQ(got->misfit <= 1, c.withinTolerance) << c.text << " misfit " << got->misfit;
  }
  // Typed into a plugin field, a bare number is a value in the unit.
  EXPECT_EQ(paramByteFromText(ParamId::FmDepth, "1.19", BareNumber::Value)->byte, 20);
  // A delay time counts samples instead of gate steps without DelaySync.
  InstrumentParams unsynced = defaultParams;
  // The copy leaves defaultParams alone. With sync on, byte 4 reads as 234 ms (see above); with it
  // off, "90.7 ms" maps back to that same byte 4.
  unsynced[static_cast<int>(ParamId::DelaySync)] = 0;
  EXPECT_EQ(paramByteFromText(ParamId::DelayTimeLeft, "90.7 ms", BareNumber::Byte, unsynced)->byte,
            4);
}

// Every byte's text reads back to that byte, or to one the engine treats alike.
TEST(ParamMeaning, EveryTextReadsBack) {
  // Covers paramCount × 256 pairs. A text may read back to another byte only if both bytes give
  // exactly equal values.
  for (int i = 0; i < paramCount; ++i) {
    const auto id = static_cast<ParamId>(i);
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<uint8_t>(b);
      const std::string text = paramValueText(id, byte);
      // Value mode is used so a text that is a bare number is taken as the parameter's value, not
      // as a byte.
      const auto back = paramByteFromText(id, text, BareNumber::Value);
      ASSERT_TRUE(back.has_value()) << paramNames[i] << " " << text;
      if (back->byte != byte) {
        EXPECT_EQ(paramValue(id, back->byte), paramValue(id, byte)) << paramNames[i] << " " << b;
      }
      EXPECT_LE(back->misfit, 1) << paramNames[i] << " " << text;
    }
  }
}

TEST(ParamMeaning, SectionsFollowTheDocs) {
  EXPECT_EQ(paramMeaning(ParamId::Harmonic4).section, "Oscillators");
  EXPECT_EQ(paramMeaning(ParamId::AmpEnvHold).section, "Amplitude envelope");
  EXPECT_EQ(paramMeaning(ParamId::PitchRampAmount).section, "Pitch");
  EXPECT_EQ(paramMeaning(ParamId::FilterEnvHold).section, "Voice filter");
  EXPECT_EQ(paramMeaning(ParamId::LowpassCutoff).section, "Channel");
  // Checks that Reserved is marked hidden in its table entry.
  EXPECT_TRUE(paramMeaning(ParamId::Reserved).hidden);
  // The meaning table's names must match paramNames entry for entry, across every parameter index.
  for (int i = 0; i < paramCount; ++i)
    EXPECT_EQ(paramMeaning(static_cast<ParamId>(i)).name, paramNames[i]);
}

}  // namespace
}  // namespace tickwave
