// Parameter values written in their units in a song text: they compile to the
// nearest byte, exactly as the bytes written out would, and a value the bytes
// meet only loosely, or a unit the parameter does not have, is reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "songtext/song_compiler.h"

namespace tickwave {
namespace {

const std::string head = "tickwave song 1\ntempo 128 bpm\n";

CompileResult compile(const std::string& text) {
  return compileSongText(text, "u.twsong");
}

// Each unit spelling must compile to the same SongData as the byte spelling beside it, with no
// warnings. The literal with hex escapes is split before "6dB" because the last hex escape would
// otherwise take the 6 and the d as more digits.
TEST(ValuesInUnits, CompileToTheSameImageAsTheNearestBytes) {
  const struct {
    std::string units;
    std::string bytes;
  } cases[] = {
      {"instrument 0\n  Waveform saw  ChannelGain -6 dB  LowpassCutoff 1.2 kHz\nend\n",
       "instrument 0\n  Waveform 1  ChannelGain 14  LowpassCutoff 19\nend\n"},
      {"instrument 0\n  AmpEnvAttack 20 ms  AmpEnvRelease 0.17 s  Noise on  StepGate off\nend\n",
       "instrument 0\n  AmpEnvAttack 28  AmpEnvRelease 50  Noise 1  StepGate 0\nend\n"},
      {"instrument 0\n  ChannelPan 40% L  DistortionMix 25%  PitchRampFalling falling\nend\n",
       "instrument 0\n  ChannelPan 89  DistortionMix 32  PitchRampFalling 1\nend\n"},
      {"instrument 0\n  ChannelGain \xE2\x88\x92"
       "6dB  ReverbSend -inf dB  UnisonSpread 0.17 st\nend\n",
       "instrument 0\n  ChannelGain 14  ReverbSend 0  UnisonSpread 22\nend\n"},
      // Without DelaySync a delay time counts thousands of samples: 90.7 ms is 4.
      {"instrument 0\n  DelaySync 0  DelayTimeLeft 90.7 ms  DelayTimeRight 234 ms\nend\n",
       "instrument 0\n  DelaySync 0  DelayTimeLeft 4  DelayTimeRight 10\nend\n"},
      {"track 0\n  C-4 set ChannelGain -3 dB ramp LowpassCutoff 500 Hz to 2 kHz over 4\nend\n",
       "track 0\n  C-4 set ChannelGain 18 ramp LowpassCutoff 8 to 32 over 4\nend\n"},
  };
  for (const auto& c : cases) {
    const CompileResult units = compile(head + c.units);
    const CompileResult bytes = compile(head + c.bytes);
    ASSERT_TRUE(units.ok()) << c.units << units.errors[0].toString();
    ASSERT_TRUE(bytes.ok()) << c.bytes;
    EXPECT_TRUE(units.song == bytes.song) << c.units;
    // The streamed message is evaluated only when the check fails, that is only when warnings has
    // an entry to read.
    EXPECT_TRUE(units.warnings.empty()) << units.warnings[0].toString();
  }
}

// A value that its nearest byte misses by more than the unit's tolerance gives a warning, and the
// song still compiles; ChannelGain +80 dB goes to byte 255, which is 65.5 dB. The column is the
// value's: "+80" starts at 15, after "  ChannelGain ".
TEST(ValuesInUnits, ALooseValueIsWarnedAboutAndAWrongUnitIsAnError) {
  const CompileResult loose =
      compile(head + "instrument 0\n  ChannelGain +80 dB  AmpEnvAttack 0 ms\nend\n");
  ASSERT_TRUE(loose.ok());
  std::vector<std::string> warnings;
  for (const CompileError& w : loose.warnings) warnings.push_back(w.toString());
  EXPECT_EQ(warnings,
            (std::vector<std::string>{
                "u.twsong:4:15: warning: ChannelGain +80 dB is byte 255, 65.5 dB: farther than "
                "0.5 dB from it",
                "u.twsong:4:36: warning: AmpEnvAttack 0 ms is byte 0, 1.45 ms: farther than 5 % "
                "of the value from it"}));

  // A unit or choice the parameter lacks is an error at the word itself: "Hz" at column 17 and
  // "square" at column 30 of "  ChannelGain 6 Hz  Waveform square".
  const CompileResult wrong =
      compile(head + "instrument 0\n  ChannelGain 6 Hz  Waveform square\nend\n");
  std::vector<std::string> errors;
  for (const CompileError& e : wrong.errors) errors.push_back(e.toString());
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "u.twsong:4:17: \"Hz\" is not a unit of ChannelGain: give a byte 0 to 255 "
                        "or dB",
                        "u.twsong:4:30: \"square\" is not a value of Waveform: give a byte 0 to "
                        "255 or a choice"}));
}

}  // namespace
}  // namespace tickwave
