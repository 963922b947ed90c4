// Positions in bars: the same events as the rows they stand for, a bar of any
// length, and the errors a composer sees.
#include <gtest/gtest.h>

#include <string>

#include "songtext/song_compiler.h"

namespace tickwave {
namespace {

CompileResult compile(const std::string& body) {
  return compileSongText("tickwave song 1\n" + body, "bars.twsong");
}

// Each case compiles a text written in bars and the same text written in rows; the bar text must
// compile without errors to a song equal to the row text's.
TEST(BarPositions, CompileToTheSameEventsAsTheRowsTheyStandFor) {
  // With the default bar of 16 rows in 4 beats a beat is 4 rows: bar 13 is row (13-1)*16 = 192 and
  // bar 13.3 is 192 + 2*4 = 200; with 12 rows in 3 beats, bar 2.3 is 12 + 8 = 20 and bar 3 is 24.
  const struct {
    const char* name;
    std::string bars;
    std::string rows;
  } cases[] = {
      {"at bar, default bar of 16 rows in 4 beats",
       "tempo 10 ticks per row\ntrack 0\n  at bar 13 C-3\n  at bar 13.3 D-3\n  at bar 1 E-3\nend\n",
       "tempo 10 ticks per row\ntrack 0\n  at 192 C-3\n  at 200 D-3\n  at 0 E-3\nend\n"},
      {"a bar of 12 rows in 3 beats, in a pattern",
       "bar 12 rows 3 beats\ntempo 10 ticks per row\npattern p\n  at bar 2.3 C-3\nend\n"
       "track 1\n  at bar 3 play p x2\nend\n",
       "tempo 10 ticks per row\npattern p\n  at 20 C-3\nend\ntrack 1\n  at 24 play p x2\nend\n"},
      {"a bar without beats: beats of four rows",
       "bar 12 rows\ntempo 10 ticks per row\ntrack 0\n  at bar 1.3 C-3\nend\n",
       "tempo 10 ticks per row\ntrack 0\n  at 8 C-3\nend\n"},
      {"a tempo from a bar",
       "tempo 10 ticks per row\ntempo 20 ticks per row from bar 2\ntrack 0\n  at bar 3 C-3\nend\n",
       "tempo 10 ticks per row\ntempo 20 ticks per row from row 16\ntrack 0\n  at 32 C-3\nend\n"},
      {"a ramp over bars",
       "tempo 10 ticks per row\ntrack 0\n  ramp ChannelGain 0 to 32 over 2 bars every 4\nend\n",
       "tempo 10 ticks per row\ntrack 0\n  ramp ChannelGain 0 to 32 over 32 every 4\nend\n"},
  };
  for (const auto& c : cases) {
    const CompileResult bars = compile(c.bars);
    const CompileResult rows = compile(c.rows);
    // Each error of the bar text is reported without ending the loop, so every case still runs.
    for (const CompileError& e : bars.errors) ADD_FAILURE() << c.name << ": " << e.toString();
    // The row text is the reference, so the comparison below only means something if it compiled.
    ASSERT_TRUE(rows.ok()) << c.name;
    EXPECT_TRUE(bars.song == rows.song) << c.name;
  }
}

// A bar here is 12 rows, a beat 4 rows: 120 and 40 ticks at 10 ticks per row. Bar 3 starts at
// 2*120 = 240, and from there at 20 ticks per row a bar is 240 ticks and a beat 80, so bar 5 beat
// 3 is 240 + 2*240 + 2*80 = 880.
TEST(BarPositions, TheTimingGivesBarsAndBeatsOfTicks) {
  const CompileResult result =
      compile("bar 12 rows 3 beats\ntempo 10 ticks per row\ntempo 20 ticks per row from bar 3\n");
  ASSERT_TRUE(result.ok());
  const SongTiming& timing = result.timing;
  ASSERT_TRUE(timing.hasRows());
  const struct {
    BarBeat position;
    int64_t tick;
  } cases[] = {{{1, 1}, 0},   {{1, 2}, 40},  {{2, 3}, 200},
               {{3, 1}, 240}, {{3, 2}, 320}, {{5, 3}, 880}};
  for (const auto& c : cases) {
    EXPECT_EQ(timing.tickOfBar(c.position), c.tick) << formatBarBeat(c.position);
    const BarBeat back = timing.barBeatAt(c.tick);
    EXPECT_EQ(formatBarBeat(back), formatBarBeat(c.position)) << c.tick;
    // A beat is 40 ticks before bar 3 and 80 after, so tick + 39 always stays inside the same
    // beat.
    EXPECT_EQ(formatBarBeat(timing.barBeatAt(c.tick + 39)), formatBarBeat(c.position))
        << "a tick inside the beat";
  }
  // Tick -1 is before bar 1, and barBeatAt is expected to give bar 0, beat 3, the last of the
  // three beats.
  EXPECT_EQ(formatBarBeat(timing.barBeatAt(-1)), "0.3") << "before the first bar";
}

// Columns point at the faulty word: in "  at bar 0 C-3" the bar number "0" is column 10.
TEST(BarPositions, ErrorsNameTheFault) {
  const std::string head = "tempo 10 ticks per row\n";
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {head + "track 0\n  at bar 0 C-3\nend\n",
       "bars.twsong:4:10: bars are counted from 1, found \"0\""},
      {head + "track 0\n  at bar 2.5 C-3\nend\n",
       "bars.twsong:4:10: beat 5 is outside 1 to 4, the beats of a bar"},
      {head + "track 0\n  at bar x C-3\nend\n",
       "bars.twsong:4:10: expected a bar such as 13 or a bar and beat such as 13.3, found \"x\""},
      {head + "track 0\n  at bar 2. C-3\nend\n",
       "bars.twsong:4:10: expected a bar such as 13 or a bar and beat such as 13.3, found \"2.\""},
      {head + "track 0\n  at bar 2\nend\nbar 12 rows\n",
       "bars.twsong:6:1: the bar must be set before the first position in bars"},
      {"bar 12 rows\nbar 16 rows\n", "bars.twsong:3:1: the bar is already set (line 2)"},
      {"bar 10 rows 4 beats\n",
       "bars.twsong:2:13: 10 rows do not divide into 4 beats of whole rows"},
      {"bar 0 rows\n", "bars.twsong:2:5: rows per bar 0 is outside 1 to 1000000"},
      {head + "tempo 20 ticks per row from beat 3\n",
       "bars.twsong:3:29: expected \"row\" or \"bar\", found \"beat\""},
  };
  // Only the first error is compared; ASSERT_FALSE ends the test when a text that should fail
  // compiles.
  for (const auto& c : cases) {
    const CompileResult result = compile(c.text);
    ASSERT_FALSE(result.ok()) << c.text;
    EXPECT_EQ(result.errors[0].toString(), c.error);
  }
}

}  // namespace
}  // namespace tickwave
