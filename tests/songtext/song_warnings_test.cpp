// Warnings of songs that compile but will not sound as written, exactly as a
// user reads them (file:line:column: warning: ...).
#include "songtext/song_warnings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "songtext/song_compiler.h"

namespace tickwave {
namespace {

// Errors come first, each with an "error: " prefix, so an unexpected error shows in a case's
// comparison; warnings keep the order the compiler gives them.
std::vector<std::string> warnings(const std::string& text) {
  const CompileResult result = compileSongText(text, "w.twsong");
  std::vector<std::string> out;
  for (const CompileError& e : result.errors) out.push_back("error: " + e.toString());
  for (const CompileError& w : result.warnings) out.push_back(w.toString());
  return out;
}

TEST(SongWarnings, EachNamesFileLineColumnAndCause) {
  const std::string head = "tickwave song 1\ntempo 128 bpm\n";
  const std::string note = "track 0\n  C-4\nend\n";
  // At 128 bpm a row is 81 ticks of 64 samples, so 16 rows are 1296 ticks, 1.88 s at 44,100 Hz.
  // The late fade starts at row 32 (3.76 s), and its last event at row 48 is at 5.64 s. The
  // allowed fade ends at row 24, 2.82 s, under two seconds past the note's end.
  const struct {
    // 220,500 samples is 5 s at 44,100 Hz. With DelaySync 0 a step counts thousands of samples, so
    // DelayTimeLeft 221 asks for 221,000.
    std::string text;
    // Columns point at the item that asks for the value: the parameter name in an instrument
    // block, and the set or ramp word in a track. In "  UnisonCount 16 DelayTimeLeft 85
    // DelayTimeRight 86", DelayTimeRight starts at column 35.
    std::vector<std::string> warnings;
  } cases[] = {
      {head + "instrument 0\n  Waveform 9\nend\n" + note,
       {"w.twsong:4:3: warning: channel 0 cannot sound: Waveform 9 has silent tables (0 sine, 1 "
        "saw, 2 pulse) and Noise is 0"}},
      {head + "instrument 0\n  Waveform 9  Noise 1\nend\n" + note, {}},
      {head + "instrument 0\n  Harmonic1 0\nend\n" + note,
       {"w.twsong:4:3: warning: channel 0 cannot sound: Harmonic1 to Harmonic4 are all 0 and "
        "Noise is 0"}},
      {head + "instrument 0\n  Harmonic1 0 Harmonic4 1\nend\n" + note, {}},
      {head + "instrument 0\n  ChannelGain 0\nend\n" + note,
       {"w.twsong:4:3: warning: channel 0 cannot sound: ChannelGain 0 is a gain of 0"}},
      {head + "instrument 0\n  HighpassCutoff 80\nend\n" + note,
       {"w.twsong:4:3: warning: channel 0 cannot be heard: HighpassCutoff 80 puts its high-pass "
        "at 20,167 Hz, above hearing"}},
      {head + "instrument 0\n  HighpassCutoff 79\nend\n" + note, {}},
      // Silent settings on a channel without notes are not worth a word.
      {head + "instrument 0\n  Waveform 9  ChannelGain 0\nend\n", {}},
      // A preset's values are warned about at the instrument's first line.
      {head + "instrument 0 preset snare\n  Noise 0\nend\n" + note,
       {"w.twsong:3:1: warning: channel 0 cannot sound: Waveform 3 has silent tables (0 sine, 1 "
        "saw, 2 pulse) and Noise is 0"}},
      {head + "instrument 3\n  UnisonCount 40\nend\n",
       {"w.twsong:4:3: warning: UnisonCount 40 is held to 16 by the engine (a voice has 16 "
        "oscillators)"}},
      {head + "instrument 3\n  UnisonCount 0\nend\n",
       {"w.twsong:4:3: warning: UnisonCount 0 is held to 1 by the engine"}},
      {head + "instrument 3\n  UnisonCount 16 DelayTimeLeft 85 DelayTimeRight 86\nend\n",
       {"w.twsong:4:35: warning: DelayTimeRight 86 steps asks for an echo of 222,222 samples; the "
        "engine holds it to 220,500 (5 s)"}},
      {head + "instrument 3\n  DelaySync 0  DelayTimeLeft 221\nend\n",
       {"w.twsong:4:16: warning: DelayTimeLeft 221 asks for an echo of 221,000 samples; the "
        "engine holds it to 220,500 (5 s)"}},
      {head + "instrument 3\n  FilterEnvLfoDepth 40 FilterEnvLfoRate 20\nend\n",
       {"w.twsong:4:24: warning: FilterEnvLfoRate 20 in an instrument block never runs: the "
        "filter envelope's bytes, applied after it, stop the LFO; a set in a track starts it"}},
      {head + "instrument 3\n  FilterEnvLfoDepth 40\nend\ntrack 3\n  set FilterEnvLfoRate 20 "
              "C-4\nend\n",
       {}},
      {head + "instrument 3\n  HighpassCutoff 88\nend\n",
       {"w.twsong:4:3: warning: HighpassCutoff 88 asks for 22,183 Hz; the engine holds the "
        "high-pass to 22,000 Hz"}},
      {head + "track 0\n  set UnisonCount 17 ramp UnisonCount 1 to 0 over 4\nend\n",
       {"w.twsong:4:3: warning: UnisonCount 17 is held to 16 by the engine (a voice has 16 "
        "oscillators)",
        "w.twsong:4:22: warning: UnisonCount 0 is held to 1 by the engine"}},
      {head + "track 0\n  C-4:4\n  set Waveform 2\n  ramp Harmonic3 0 to 9 over 4\nend\n",
       {"w.twsong:5:3: warning: Waveform is read only when the song is loaded: this change is "
        "not heard",
        "w.twsong:6:3: warning: Harmonic3 is read only when the song is loaded: this change is "
        "not heard"}},
      {head + "pattern chords\n  C-3+D-3+E-3+F-3+G-3+A-3+B-3+C-4+D-4:4\n  "
              "C-3+D-3+E-3+F-3+G-3+A-3+B-3+C-4\nend\n",
       {"w.twsong:4:3: warning: a chord of 9 notes: a channel has 8 voices, so only 8 of them "
        "sound"}},
      // One bar of a note (1.88 s), then a fade placed a bar too late.
      {head + "pattern late\n  ramp ChannelGain 33 to 0 over 16\nend\ntrack 0\n  C-4:16\n  at 32 "
              "play late\nend\n",
       {"w.twsong:4:3: warning: this parameter change at 5.64 s comes 3.76 s after the last note "
        "ends (1.88 s); render and play run to the last event, so it stretches the song (in a "
        "pattern played on line 8)"}},
      // A fade after the last note, ending within two seconds, is music.
      {head + "track 0\n  C-4:16\n  ramp ChannelGain 33 to 0 over 8\nend\n", {}},
  };
  // Each text must give exactly the listed warnings, in order, and no errors; an empty list
  // demands silence.
  for (const auto& c : cases) EXPECT_EQ(warnings(c.text), c.warnings) << c.text;
}

// TICKWAVE_BUILTIN_SONG_TEXT is a path supplied by the build. The file is read in binary so its
// bytes reach the compiler unchanged, and an unreadable file stops the test at the emptiness
// check.
TEST(SongWarnings, TheBuiltInSongHasNone) {
  std::ifstream file(TICKWAVE_BUILTIN_SONG_TEXT, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(warnings(text), std::vector<std::string>{});
}

}  // namespace
}  // namespace tickwave
