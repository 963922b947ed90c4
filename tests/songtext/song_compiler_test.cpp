// What the compiler makes of each construct: events, their ticks and their order.
#include "songtext/song_compiler.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace tickwave {
namespace {

using Event = std::tuple<int, int, int>;  // data0, data1, tick
using Events = std::vector<Event>;

// Prepends the header line so each case gives only its body, and turns every compile error into a
// non-fatal failure; the song is still returned, so the case's own expectation runs too.
SongData compile(const std::string& body) {
  const CompileResult result = compileSongText("tickwave song 1\n" + body, "test.twsong");
  for (const CompileError& e : result.errors) ADD_FAILURE() << e.toString();
  return result.song;
}

// Reads streams[track][kind] in stored order into (data0, data1, tick) tuples, so a comparison
// checks order as well as contents; the reserved bytes are left out.
Events events(const SongData& song, int track, int kind) {
  Events out;
  for (const SongEvent& e : song.streams[track][kind].events)
    out.emplace_back(e.data0, e.data1, e.tick);
  return out;
}

struct StreamCase {
  const char* name;
  const char* text;  // a tempo of 10 ticks per row precedes it
  int kind;
  Events expected;  // of track 0
};

// Traced at 10 ticks per row: in "C-3:2 . E-3", C-3 (note 24) sounds from row 0 for 2 rows, so its
// note-off is at tick 20. The rest takes row 2, and E-3 starts at row 3, tick 30. Note-ons carry
// velocity 0 until a velocity item sets one.
TEST(SongCompiler, ItemsBecomeEvents) {
  // The ramp cases fit start + (end − start) × row / length, rounded away from zero, at row 0, at
  // each step and at the last row, with repeats dropped. 0 to 2 over 4 gives 0, 1 (from 0.5), 1, 2
  // (from 1.5), 2. 10 to 0 every 3 gives rows 0, 3 (10 − 8) and 4.
  const StreamCase cases[] = {
      {"a note lasts its length, a rest moves on",
       "track 0\n C-3:2 . E-3\nend",
       noteOnStream,
       {{24, 0, 0}, {28, 0, 30}}},
      {"note-offs at the note ends",
       "track 0\n C-3:2 . E-3\nend",
       noteOffStream,
       {{24, 0, 20}, {28, 0, 40}}},
      {"a chord starts in written order",
       "track 0\n G-3+C-3+E-3:4\nend",
       noteOnStream,
       {{31, 0, 0}, {24, 0, 0}, {28, 0, 0}}},
      {"note-offs of one tick go by note number",
       "track 0\n G-3+C-3+E-3:4\nend",
       noteOffStream,
       {{24, 0, 40}, {28, 0, 40}, {31, 0, 40}}},
      {"at moves the cursor; events are stored by tick",
       "track 0\n at 4 G-3\n at 0 C-3:8\nend",
       noteOnStream,
       {{24, 0, 0}, {31, 0, 40}}},
      {"note-ons of one tick keep the text's order",
       "track 0\n at 2 E-3\n at 2 C-3\nend",
       noteOnStream,
       {{28, 0, 20}, {24, 0, 20}}},
      {"velocity sets the second byte of later note-ons",
       "track 0\n C-3 velocity 100 D-3 velocity 5 E-3\nend",
       noteOnStream,
       {{24, 0, 0}, {26, 100, 10}, {28, 5, 20}}},
      {"note-offs carry no velocity",
       "track 0\n velocity 100 C-3\nend",
       noteOffStream,
       {{24, 0, 10}}},
      {"repeat and transpose a pattern",
       "pattern p\n C-3 D-3\nend\ntrack 0\n play p x2 +12\nend",
       noteOnStream,
       {{36, 0, 0}, {38, 0, 10}, {36, 0, 20}, {38, 0, 30}}},
      {"a pattern's length can be longer than its notes",
       "pattern p length 4\n C-3\nend\ntrack 0\n play p x2\nend",
       noteOnStream,
       {{24, 0, 0}, {24, 0, 40}}},
      {"a pattern lasts to the furthest row its cursor reaches",
       "pattern p\n C-3:3 at 1 D-3\nend\ntrack 0\n play p x2 E-3\nend",
       noteOnStream,
       {{24, 0, 0}, {26, 0, 10}, {24, 0, 30}, {26, 0, 40}, {28, 0, 60}}},
      {"nested patterns add their transpositions",
       "pattern a\n C-3\nend\npattern b\n play a +2\nend\n"
       "track 0\n play b -1\nend",
       noteOnStream,
       {{25, 0, 0}}},
      {"a pattern takes the caller's velocity and keeps its own changes",
       "pattern p\n C-3 velocity 9 D-3\nend\ntrack 0\n velocity 50 play p E-3\nend",
       noteOnStream,
       {{24, 50, 0}, {26, 9, 10}, {28, 50, 20}}},
      {"lone note-on and note-off",
       "track 0\n on C-3 .:3 off C-3\nend",
       noteOffStream,
       {{24, 0, 30}}},
      {"set takes names and numbers",
       "track 0\n set LowpassCutoff 110 . set 50 200 set Reserved 3\nend",
       paramStream,
       {{31, 110, 0}, {50, 200, 10}, {0, 3, 10}}},
      {"a ramp steps every row, skipping repeated values",
       "track 0\n ramp ChannelGain 0 to 2 over 4\nend",
       paramStream,
       {{38, 0, 0}, {38, 1, 10}, {38, 2, 30}}},
      {"a ramp down with a step",
       "track 0\n ramp ChannelGain 10 to 0 over 4 every 3\nend",
       paramStream,
       {{38, 10, 0}, {38, 2, 30}, {38, 0, 40}}},  // 10 - 7.5 rounds away from zero to 2
      {"a ramp does not move the cursor",
       "track 0\n ramp ChannelGain 0 to 1 over 8 C-3\nend",
       noteOnStream,
       {{24, 0, 0}}},
      {"negative rows give negative ticks",
       "track 0\n at -3 C-3\nend",
       noteOnStream,
       {{24, 0, -30}}},
  };
  // In the furthest-row case the pattern's cursor reaches row 3 after C-3:3, and "at 1 D-3" leaves
  // it at 2. The pattern therefore lasts 3 rows: the second play starts at tick 30 and E-3 at row
  // 6, tick 60.
  for (const StreamCase& c : cases) {
    const SongData song = compile(std::string("tempo 10 ticks per row\n") + c.text);
    EXPECT_EQ(events(song, 0, c.kind), c.expected) << c.name;
  }
}

// Each case writes one note at the given row of track 3; 120 bpm at the default rows per beat is
// 86 ticks per row. With a change from row 4, rows 0 to 4 take 10 ticks each (40) and rows 4 to 6
// take 20 each (40 more), 80 in all, whichever order the tempo lines come in.
TEST(SongCompiler, TempoInBpmAndTempoChanges) {
  const struct {
    const char* tempo;
    int row;
    int tick;
  } cases[] = {
      {"tempo 120 bpm", 1, 86},
      {"tempo 118.125 bpm", 2, 176},
      {"tempo 100 bpm 3 rows per beat", 1, 138},
      {"tempo 7 ticks per row", 5, 35},
      {"tempo 10 ticks per row\ntempo 20 ticks per row from row 4", 6, 80},
      {"tempo 20 ticks per row from row 4\ntempo 10 ticks per row", 6, 80},
  };
  for (const auto& c : cases) {
    const SongData song =
        compile(std::string(c.tempo) + "\ntrack 3\n at " + std::to_string(c.row) + " C-3\nend");
    EXPECT_EQ(events(song, 3, noteOnStream), (Events{{24, 0, c.tick}})) << c.tempo;
  }
}

// Instrument 4 sets three bytes and the rest keep defaultParams; Reserved is byte 0. The escape in
// the quoted name becomes the byte 1. Instrument 3, never written, keeps the default bytes and a
// value-initialised name.
TEST(SongCompiler, InstrumentsTakeDefaultsForUnnamedBytes) {
  const SongData song =
      compile("instrument 4 \"pad\\x01\"\n  Waveform 2  ChannelPan 255\n  Reserved 9\nend\n");
  InstrumentParams expected = defaultParams;
  expected[static_cast<int>(ParamId::Waveform)] = 2;
  expected[static_cast<int>(ParamId::ChannelPan)] = 255;
  expected[0] = 9;
  EXPECT_EQ(song.params[4], expected);
  EXPECT_EQ(song.params[3], defaultParams);
  const InstrumentName name = {'p', 'a', 'd', 1};
  EXPECT_EQ(song.names[4], name);
  EXPECT_EQ(song.names[3], InstrumentName{});
}

// Written stream lists keep their items in text order, unsorted, with the two reserved bytes and
// ticks at both ends of the int32_t range; a count line stores its count without any events.
TEST(SongCompiler, EventListsAreKeptAsWritten) {
  const SongData song = compile(
      "track 6\n"
      "  stream noteon\n    300 C-3\n    5 D#22 7\n    -40 24 0 1 2\n  end\n"
      "  stream noteoff count -3\n"
      "  stream param\n    2147483647 46 255\n    -2147483648 LowpassCutoff 0\n  end\n"
      "end\n");
  EXPECT_EQ(events(song, 6, noteOnStream), (Events{{24, 0, 300}, {255, 7, 5}, {24, 0, -40}}));
  EXPECT_EQ(song.streams[6][noteOnStream].events[2].reserved[0], 1);
  EXPECT_EQ(song.streams[6][noteOnStream].events[2].reserved[1], 2);
  EXPECT_TRUE(song.streams[6][noteOffStream].events.empty());
  EXPECT_EQ(song.streams[6][noteOffStream].storedCount(), -3);
  // The lowest int32_t is written as -2147483647 - 1 because the literal 2147483648 alone does not
  // fit in an int.
  EXPECT_EQ(events(song, 6, paramStream),
            (Events{{46, 255, 2147483647}, {31, 0, -2147483647 - 1}}));
}

}  // namespace
}  // namespace tickwave
