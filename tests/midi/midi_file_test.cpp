// MIDI files read onto the tick grid: tempo maps, SMPTE time, track order.
#include "midi/midi_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/midi_file_builder.h"

namespace tickwave {
namespace {

using testing::MidiFileBuilder;

struct Placed {
  int64_t tick;
  bool onGrid;
  int note;  // the message's first data byte
};

struct TimingCase {
  std::string name;
  MidiFileBuilder file;
  std::vector<Placed> expected;  // every channel message, in play order
};

// A note-on of MIDI channel 1.
std::vector<uint8_t> on(int note) {
  return {0x90, static_cast<uint8_t>(note), 100};
}

// At 441 ticks per quarter and 640,000 us per quarter, a MIDI tick lasts
// 0.64 s / 441 = 64 frames: one engine tick.
constexpr int oneToOneDivision = 441;
constexpr int oneToOneTempo = 640'000;

std::vector<TimingCase> timingCases() {
  return {
      {"OneEngineTickPerMidiTick",
       MidiFileBuilder(oneToOneDivision)
           .tempo(0, 0, oneToOneTempo)
           .add(1, 0, on(60))
           .add(1, 1, on(61))
           .add(1, 441, on(62))
           .add(1, 100'000, on(63)),
       {{0, true, 60}, {1, true, 61}, {441, true, 62}, {100'000, true, 63}}},
      {"WithoutTempo120Bpm",
       // 480 ticks: half a second, 22,050 frames, 344.53 ticks; 32 quarters:
       // 705,600 frames, 11,025 ticks exactly.
       MidiFileBuilder(480).add(0, 480, on(60)).add(0, 15'360, on(61)),
       {{345, false, 60}, {11'025, true, 61}}},
      {"TempoChangesMidway",
       // From MIDI tick 882 a MIDI tick is half an engine tick, from 1,100 two.
       MidiFileBuilder(oneToOneDivision)
           .tempo(0, 0, oneToOneTempo)
           .tempo(0, 882, oneToOneTempo / 2)
           .tempo(0, 1'100, oneToOneTempo * 2)
           .add(1, 881, on(60))
           .add(1, 882, on(61))
           .add(1, 884, on(62))
           .add(1, 1'001, on(63))  // 941.5 ticks: the later one
           .add(1, 1'100, on(64))
           .add(1, 1'105, on(65)),
       {{881, true, 60},
        {882, true, 61},
        {883, true, 62},
        {942, false, 63},
        {991, true, 64},
        {1'001, true, 65}}},
      {"TempoOfAnyTrackCounts",
       MidiFileBuilder(oneToOneDivision)
           .tempo(0, 0, oneToOneTempo)
           .add(1, 443, on(60))
           .tempo(2, 441, oneToOneTempo / 2),
       {{442, true, 60}}},
      {"LastTempoAtATickWins",
       MidiFileBuilder(oneToOneDivision)
           .tempo(0, 0, oneToOneTempo * 4)
           .tempo(0, 0, oneToOneTempo)
           .add(0, 10, on(60)),
       {{10, true, 60}}},
      {"Smpte25FramesOf40Ticks",
       // A MIDI tick is a millisecond, 44.1 frames; 640 of them are 441 ticks.
       // Between two ticks the later one: 88.2 frames (nearest 88) is 1.38
       // ticks, played at tick 2.
       MidiFileBuilder(0xE728).add(0, 1, on(60)).add(0, 2, on(62)).add(0, 640, on(61)),
       {{1, false, 60}, {2, false, 62}, {441, true, 61}}},
      {"Smpte2997FramesOf100Ticks",
       // 30,000 MIDI ticks: 10.01 s, 441,441 frames, 6,897.5 ticks.
       MidiFileBuilder(0xE364).add(0, 30'000, on(60)),
       {{6'898, false, 60}}},
      {"SameTimeByTrackThenAsStored",
       MidiFileBuilder(oneToOneDivision)
           .tempo(0, 0, oneToOneTempo)
           .add(2, 5, on(70))
           .add(1, 5, on(62))
           .add(1, 5, on(61))
           .add(2, 4, on(69)),
       {{4, true, 69}, {5, true, 62}, {5, true, 61}, {5, true, 70}}},
  };
}

TEST(MidiFile, MessagesLandOnTheTickOfTheirTimeByTheTempoMap) {
  for (const TimingCase& c : timingCases()) {
    SCOPED_TRACE(c.name);
    MidiFileEvents events;
    std::string error;
    ASSERT_TRUE(readMidiFile(c.file.bytes(), events, error)) << error;
    ASSERT_EQ(events.messages.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(events.messages[i].tick, c.expected[i].tick);
      EXPECT_EQ(events.messages[i].onGrid, c.expected[i].onGrid);
      EXPECT_EQ(events.messages[i].bytes[1], c.expected[i].note);
    }
  }
}

// A file's chunk: its id, the length it states, its bytes.
std::string chunk(const std::string& id, uint32_t statedLength, const std::string& body) {
  std::string out = id;
  for (int shift = 24; shift >= 0; shift -= 8)
    out += static_cast<char>(statedLength >> shift & 0xFF);
  return out + body;
}

// A track holding one empty tempo event (delta 0, FF 51, length 0).
const std::string emptyTempoTrack = chunk("MTrk", 4, std::string("\x00\xFF\x51\x00", 4));

TEST(MidiFile, RefusesWhatItCannotRead) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"NotMidi", "tickwave song 1\n"},
      {"Truncated", MidiFileBuilder(96).add(0, 0, on(60)).bytes().substr(0, 20)},
      {"Format2", MidiFileBuilder(96, 2).add(0, 0, on(60)).bytes()},
      {"DivisionZero", MidiFileBuilder(0).add(0, 0, on(60)).bytes()},
      // Meta events shorter than their values, first in the file and later.
      {"EmptyTempo", MidiFileBuilder(96).add(0, 0, {0xFF, 0x51, 0}).bytes()},
      {"ShortTempoAfterAName", MidiFileBuilder(96)
                                   .add(0, 0, {0xFF, 0x03, 2, 'h', 'i'})
                                   .add(1, 5, {0xFF, 0x51, 2, 1, 2})
                                   .bytes()},
      {"EmptySequenceNumber", MidiFileBuilder(96).add(0, 0, {0xFF, 0x00, 0}).bytes()},
      {"ShortSmpteOffset", MidiFileBuilder(96).add(0, 0, {0xFF, 0x54, 4, 0, 0, 0, 0}).bytes()},
      // portSMF's reader takes a header's six bytes even when it states 4, and
      // then finds the track at byte 14 (a fuzzer's file crashed it so).
      {"EmptyTempoAfterAHeaderOfFourBytes",
       chunk("MThd", 4, std::string("\x00\x00\x00\x01\x00\x60", 6)) + emptyTempoTrack},
      // The first track states 3 bytes, but its note-on takes 4: the reader
      // reads the next track from one byte past the stated end.
      {"EmptyTempoAfterATrackThatRanOverItsEnd",
       chunk("MThd", 6, std::string("\x00\x01\x00\x02\x00\x60", 6)) +
           chunk("MTrk", 3, std::string("\x00\x90\x3C\x64", 4)) + emptyTempoTrack},
      {"ShortTimeSignature", MidiFileBuilder(96)
                                 .add(0, 0, {0x90, 60, 1})
                                 .add(0, 0, {61, 0})
                                 .add(0, 1, {0xFF, 0x58, 0})
                                 .bytes()},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    MidiFileEvents events;
    std::string error;
    EXPECT_FALSE(readMidiFile(bytes, events, error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace tickwave
