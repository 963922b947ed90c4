// Malformed song texts: each error names the file, line and column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "songtext/song_compiler.h"

namespace tickwave {
namespace {

// Returns "(no error)" when the text compiles, so a case that wrongly succeeds shows up as a
// mismatched string instead of indexing an empty error list.
std::string firstError(const std::string& text) {
  const CompileResult result = compileSongText(text, "bad.twsong");
  return result.errors.empty() ? "(no error)" : result.errors[0].toString();
}

// Each case checks only the first error, written as file:line:column: message.
TEST(CompileErrors, EachNamesFileLineColumnAndFault) {
  const std::string head = "tickwave song 1\ntempo 10 ticks per row\n";
  const struct {
    // Columns count from 1 within the line: in "tickwave song 2" the version digit is column 15.
    std::string text;
    // The tick case is derived as row 4096 times 1,048,576 ticks per row = 4,294,967,296, just
    // past what a signed 32-bit tick holds; the x50001 case plays a one-note pattern 50,001 times,
    // one note-on over the cap, and is reported at the track line.
    std::string error;
  } cases[] = {
      {"tempo 10 ticks per row\n",
       "bad.twsong:1:1: a song text starts with the line \"tickwave song 1\""},
      {"tickwave song 2\n",
       "bad.twsong:1:15: this is song text format version 1; the header must read \"tickwave song "
       "1\""},
      {head + "track 0\n  C-3 H-3\nend\n", "bad.twsong:4:7: unknown note name \"H-3\""},
      {head + "track 0\n  C-3+Q-3:2\nend\n", "bad.twsong:4:7: unknown note name \"Q-3\""},
      {head + "track 0\n  C-0\nend\n", "bad.twsong:4:3: note \"C-0\" is outside C-1 to D#22"},
      {head + "track 0\n  C-3:0\nend\n", "bad.twsong:4:7: length 0 is outside 1 to 4294967295"},
      {head + "track 0\n  .:x\nend\n",
       "bad.twsong:4:5: expected a length in rows after ':', found \"x\""},
      {head + "track 0\n  foo\nend\n",
       "bad.twsong:4:3: unknown item \"foo\": expected a note such as C-3, '.', or at, set, ramp, "
       "play, "
       "velocity, on, off"},
      {head + "track 0\n  set Cutof 3\nend\n",
       "bad.twsong:4:7: unknown parameter \"Cutof\" (did you mean LowpassCutoff?)"},
      {head + "instrument 0\n  lowpasscutoff 5\nend\n",
       "bad.twsong:4:3: unknown parameter \"lowpasscutoff\" (did you mean LowpassCutoff?)"},
      {head + "instrument 0\n  Waveform 256\nend\n",
       "bad.twsong:4:12: value 256 is outside 0 to 255"},
      {head + "instrument 0\n  Waveform 1 Waveform 2\nend\n",
       "bad.twsong:4:14: Waveform is already set on line 4"},
      {head + "instrument 16\nend\n", "bad.twsong:3:12: channel 16 is outside 0 to 15"},
      {head + "instrument 0 \"seventeen bytes!!\"\nend\n",
       "bad.twsong:3:14: an instrument name holds at most 16 bytes; this one has 17"},
      {head + "instrument 0 \"lead\nend\n", "bad.twsong:3:14: string without a closing quote"},
      {head + "instrument 0 \"a\\q\"\nend\n",
       "bad.twsong:3:16: unknown escape in a string: use \\\\, \\\" or \\x and two hex digits"},
      {head + "track 0\n  play nope\nend\n", "bad.twsong:4:3: unknown pattern \"nope\""},
      {head + "pattern a\n  play a\nend\n", "bad.twsong:4:3: pattern \"a\" plays itself"},
      {head + "pattern a\n  play b\nend\npattern b\n  play a\nend\n",
       "bad.twsong:7:3: patterns play each other in a loop: a -> b -> a"},
      {head + "instrument 0 preset kik\nend\n",
       "bad.twsong:3:21: unknown preset \"kik\" (did you mean kick?); tickwave presets lists them"},
      {head + "preset a C-3+E-3\nend\n",
       "bad.twsong:3:10: a preset shows itself off with one note"},
      {head + "track 0\n  C-3\n", "bad.twsong:3:1: track 0 is not closed: 'end' is missing"},
      {head + "end\n", "bad.twsong:3:1: 'end' without an open block"},
      {head + "track 0\nend\ntrack 0\nend\n",
       "bad.twsong:5:1: track 0 is already defined on line 3"},
      {head + "song 1\n",
       "bad.twsong:3:1: unknown statement \"song\": expected tempo, bar, instrument, preset, "
       "pattern or "
       "track"},
      {head + "tempo fast bpm\n",
       "bad.twsong:3:7: expected a tempo in beats per minute, found \"fast\""},
      {head + "tempo 10 ticks per row\n",
       "bad.twsong:3:7: a tempo already starts at row 0 (line 2)"},
      {head + "track 0\n  stream noteoff count 5\nend\n",
       "bad.twsong:4:24: count 5 is outside -2147483648 to 0"},
      {head + "track 0\n  stream noteon\n    x C-3\n  end\nend\n",
       "bad.twsong:5:5: expected tick, found \"x\""},
      {head + "track 0\n  stream noteon\n  end\n  C-3\nend\n",
       "bad.twsong:6:3: track 0 lists its noteon stream event by event (line 4); this item cannot "
       "add to it"},
      {"tickwave song 1\ntrack 0\n  at 2 C-3\nend\n",
       "bad.twsong:3:8: rows need a tempo: add a line such as \"tempo 120 bpm\""},
      {"tickwave song 1\ntempo 1048576 ticks per row\ntrack 0\n  at 4096 C-3\nend\n",
       "bad.twsong:4:11: row 4096 falls at tick 4294967296, outside the ticks a song image holds "
       "(a signed "
       "32-bit number)"},
      {head + "pattern p\n  D#22\nend\ntrack 0\n  play p +1\nend\n",
       "bad.twsong:4:3: D#22 transposed by 1 semitones is outside C-1 to D#22 (in a pattern played "
       "on line 7)"},
      {"tickwave song 1\ntempo 1 ticks per row\npattern p\n  C-3\nend\ntrack 0\n  play p "
       "x50001\nend\n",
       "bad.twsong:6:1: track 0 has more than 50000 note-on events; a stream holds at most 50000"},
  };
  // EXPECT rather than ASSERT, so every case runs and each failing one prints its text.
  for (const auto& c : cases) EXPECT_EQ(firstError(c.text), c.error) << c.text;
}

// One run reports the faults of several lines, in line order, each once even
// when a pattern with a fault is played many times.
TEST(CompileErrors, SeveralAtOnce) {
  const CompileResult result = compileSongText(
      "tickwave song 1\n"
      "tempo 10 ticks per row\n"
      "instrument 0\n"
      "  Wavefrom 1\n"
      "end\n"
      "pattern p\n"
      "  C-3 X-9\n"
      "end\n"
      "track 0\n"
      "  play p x4\n"
      "  play q\n"
      "end\n",
      "multi.twsong");
  ASSERT_EQ(result.errors.size(), 3u);
  EXPECT_EQ(result.errors[0].toString(),
            "multi.twsong:4:3: unknown parameter \"Wavefrom\" (did you mean Waveform?)");
  EXPECT_EQ(result.errors[1].toString(), "multi.twsong:7:7: unknown note name \"X-9\"");
  EXPECT_EQ(result.errors[2].toString(), "multi.twsong:11:3: unknown pattern \"q\"");
}

// A line with several faults has each reported; reading goes on at the next
// item or parameter name, so the words of a faulty item raise nothing more.
TEST(CompileErrors, EveryFaultOfALine) {
  // Each case lists its errors in column order along one line, and every fault is expected.
  const std::string head = "tickwave song 1\ntempo 10 ticks per row\n";
  const struct {
    std::string text;
    // In "  Cutoff 40 Wavefrom 1 Waveform 300 Noise 1 Noise 2", Wavefrom starts at column 13, 300
    // at 33 and the second Noise at 45; the values after the unknown names raise no error of their
    // own.
    std::vector<std::string> errors;
  } cases[] = {
      {head + "track 0\n  C-3 H-3 E-3:0 ramp Cutof 1 to 5 over 4 play nope x2 Q-1\nend\n",
       {"bad.twsong:4:7: unknown note name \"H-3\"",
        "bad.twsong:4:15: length 0 is outside 1 to 4294967295",
        "bad.twsong:4:22: unknown parameter \"Cutof\" (did you mean LowpassCutoff?)",
        "bad.twsong:4:42: unknown pattern \"nope\"", "bad.twsong:4:55: unknown note name \"Q-1\""}},
      {head + "instrument 0\n  Cutoff 40 Wavefrom 1 Waveform 300 Noise 1 Noise 2\nend\n",
       {"bad.twsong:4:3: unknown parameter \"Cutoff\" (did you mean LowpassCutoff?)",
        "bad.twsong:4:13: unknown parameter \"Wavefrom\" (did you mean Waveform?)",
        "bad.twsong:4:33: value 300 is outside 0 to 255",
        "bad.twsong:4:45: Noise is already set on line 4"}},
      {head + "pattern groove\n  C-3\nend\ntrack 0\n  play grove play Groove play grooves\nend\n",
       {"bad.twsong:7:3: unknown pattern \"grove\" (did you mean groove?)",
        "bad.twsong:7:14: unknown pattern \"Groove\" (did you mean groove?)",
        "bad.twsong:7:26: unknown pattern \"grooves\" (did you mean groove?)"}},
  };
  // Every error is turned into its string and the whole list is compared, so an extra, missing or
  // reordered error fails the case.
  for (const auto& c : cases) {
    const CompileResult result = compileSongText(c.text, "bad.twsong");
    std::vector<std::string> errors;
    for (const CompileError& e : result.errors) errors.push_back(e.toString());
    EXPECT_EQ(errors, c.errors) << c.text;
  }
}

}  // namespace
}  // namespace tickwave
