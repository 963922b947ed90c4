// MIDI files into songs: the events each channel gets, the instruments kept,
// and the imported song text sounding exactly as MidiInput fed the file.
#include "midi/midi_song.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fast/synth.h"
#include "midi/midi_input.h"
#include "songtext/song_compiler.h"
#include "songtext/song_decompiler.h"
#include "songtext/song_image_codec.h"
#include "support/midi_file_builder.h"
#include "support/started_song.h"

namespace tickwave {
namespace {

using testing::MidiFileBuilder;

// 441 ticks per quarter at 640,000 us per quarter: a MIDI tick is an engine tick.
constexpr int division = 441;
constexpr int tempo = 640'000;

MidiSong import(const MidiFileBuilder& file, const SongData& instruments = SongData()) {
  MidiFileEvents events;
  std::string error;
  EXPECT_TRUE(readMidiFile(file.bytes(), events, error)) << error;
  return songFromMidi(events, instruments);
}

struct Event {
  int32_t tick;
  int data0;
  int data1;
  bool operator==(const Event&) const = default;
};

std::vector<Event> eventsOf(const MidiSong& song, int track, int stream) {
  std::vector<Event> out;
  for (const SongEvent& e : song.song.streams[track][stream].events)
    out.push_back({e.tick, e.data0, e.data1});
  return out;
}

TEST(MidiSong, NrpnMessagesBecomeParameterChangesOfTheirChannel) {
  MidiFileBuilder file(division);
  file.tempo(0, 0, tempo)
      .nrpn(1, 10, 0xB3, 31, 40)   // LowpassCutoff
      .nrpn(1, 20, 0xB3, 38, 300)  // ChannelGain, held to 255
      .add(1, 30, {0xB3, 6, 0})    // the same parameter again
      .add(1, 30, {0xB3, 38, 7})
      .add(1, 40, {0xB3, 99, 1})  // another number space: not a parameter
      .add(1, 40, {0xB3, 38, 9})
      .nrpn(1, 50, 0xBF, 45, 1);  // MIDI channel 16
  const MidiSong song = import(file);
  ASSERT_TRUE(song.ok()) << song.error;
  EXPECT_EQ(eventsOf(song, 3, paramStream),
            (std::vector<Event>{{10, 31, 40}, {20, 38, 255}, {30, 38, 7}}));
  EXPECT_EQ(eventsOf(song, 15, paramStream), (std::vector<Event>{{50, 45, 1}}));
  for (int t : {0, 1, 2, 4}) EXPECT_TRUE(song.song.streams[t][paramStream].events.empty());
}

TEST(MidiSong, NotesBecomeNoteEventsTwoOctavesDown) {
  MidiFileBuilder file(division);
  file.tempo(0, 0, tempo)
      .add(1, 0, {0x92, 69, 100})
      .add(1, 0, {0x92, 72, 100})
      .add(1, 30, {0x92, 69, 0})     // velocity 0: a note-off
      .add(1, 40, {0xB2, 123, 0})    // ends note 72
      .add(1, 41, {0x82, 72, 0})     // a note-off of a note not held: not heard
      .add(1, 50, {0x92, 20, 100});  // below MIDI 24: no engine note
  const MidiSong song = import(file);
  EXPECT_EQ(eventsOf(song, 2, noteOnStream), (std::vector<Event>{{0, 45, 0}, {0, 48, 0}}));
  EXPECT_EQ(eventsOf(song, 2, noteOffStream), (std::vector<Event>{{30, 45, 0}, {40, 48, 0}}));
  EXPECT_EQ(song.lowNotes, 1);
  EXPECT_EQ(song.offGrid, 0);
}

TEST(MidiSong, CountsMessagesMovedOntoTheGrid) {
  // At 882,000 us per quarter a MIDI tick is 2 ms, 88.2 frames: tick 10 is 882
  // frames (13.78 ticks), tick 640 is 56,448 frames (882 ticks exactly).
  MidiFileBuilder file(division);
  file.tempo(0, 0, 882'000)
      .add(0, 10, {0x90, 60, 1})
      .add(0, 640, {0x80, 60, 0})
      .add(0, 11, {0xB0, 7, 1});
  const MidiSong song = import(file);
  EXPECT_EQ(song.offGrid, 1);  // the controller 7 is not heard, so not counted
  EXPECT_EQ(eventsOf(song, 0, noteOnStream), (std::vector<Event>{{14, 36, 0}}));
  EXPECT_EQ(eventsOf(song, 0, noteOffStream), (std::vector<Event>{{882, 36, 0}}));
}

// On rows, a message goes to its nearest sixteenth (a half goes later); a
// note-off the engine would hear a tick after its row, its note having started
// on that row, goes to the next row.
TEST(MidiSong, OnRowsMessagesMoveToTheNearestSixteenth) {
  MidiFileBuilder file(480);  // a sixteenth is 120 MIDI ticks
  file.tempo(0, 0, 500'000)
      .add(0, 0, {0x90, 60, 1})
      .add(0, 59, {0x80, 60, 0})      // row 0: on and off in the same tick
      .add(0, 180, {0x90, 62, 1})     // half way from row 1 to 2: row 2
      .add(0, 355, {0x80, 62, 0})     // row 3
      .add(0, 1'925, {0x90, 64, 1})   // row 16
      .add(0, 2'040, {0x80, 64, 0});  // row 17
  MidiFileEvents events;
  std::string error;
  ASSERT_TRUE(readMidiFile(file.bytes(), events, error)) << error;
  const MidiSong song = songOnRows(events, SongData(), 86);
  ASSERT_TRUE(song.ok()) << song.error;
  EXPECT_EQ(song.offSixteenths, 4);
  EXPECT_EQ(eventsOf(song, 0, noteOnStream),
            (std::vector<Event>{{0, 36, 0}, {2 * 86, 38, 0}, {16 * 86, 40, 0}}));
  EXPECT_EQ(eventsOf(song, 0, noteOffStream),
            (std::vector<Event>{{1 * 86, 36, 0}, {3 * 86, 38, 0}, {17 * 86, 40, 0}}));
  // The note-off at row 17 is 2.125 s in the file, 17 x 86 x 64 frames = 2.1218 s.
  EXPECT_NEAR(song.maxShiftMs, (2.125 * 44'100 - 17 * 86 * 64) / 44.1, 1e-9);
}

TEST(MidiSong, TakesTheInstrumentsItIsGivenButNotTheirEvents) {
  const CompileResult instruments = compileSongText(
      "tickwave song 1\n"
      "tempo 10 ticks per row\n"
      "instrument 4 \"plucked\"\n  Waveform 2  AmpEnvRelease 12\nend\n"
      "track 4\n  C-3 D-3\nend\n",
      "instruments.twsong");
  ASSERT_TRUE(instruments.ok());
  MidiFileBuilder file(division);
  file.tempo(0, 0, tempo).add(0, 5, {0x95, 60, 1});
  const MidiSong song = import(file, instruments.song);
  EXPECT_EQ(song.song.params, instruments.song.params);
  EXPECT_EQ(song.song.names, instruments.song.names);
  EXPECT_EQ(song.song.params[4][static_cast<int>(ParamId::AmpEnvRelease)], 12);
  EXPECT_TRUE(song.song.streams[4][noteOnStream].events.empty());
  EXPECT_EQ(eventsOf(song, 5, noteOnStream), (std::vector<Event>{{5, 36, 0}}));
}

// A message and the block at which the test knows it falls due.
struct Played {
  int64_t midiTick;
  int64_t block;
  std::vector<uint8_t> bytes;
};

struct SoundCase {
  std::string name;
  std::vector<std::pair<int64_t, int>> tempos;  // MIDI tick, us per quarter
  std::vector<Played> played;
};

std::vector<SoundCase> soundCases() {
  return {
      {"ChordsShortNotesControllersAndParameters",
       {{0, tempo}},
       {
           {0, 0, {0x90, 60, 100}},   {0, 0, {0x90, 64, 100}},   {0, 0, {0x91, 36, 100}},
           {40, 40, {0x80, 60, 0}},   {40, 40, {0x90, 62, 100}}, {60, 60, {0xB0, 99, 0}},
           {60, 60, {0xB0, 98, 31}},  {60, 60, {0xB0, 6, 0}},    {60, 60, {0xB0, 38, 50}},
           {60, 60, {0x90, 67, 100}}, {70, 70, {0x90, 67, 0}},   {80, 80, {0x91, 48, 1}},
           {80, 80, {0x81, 48, 0}},  // shorter than a block
           {90, 90, {0xB0, 123, 0}},  {90, 90, {0x90, 72, 1}},   {100, 100, {0xB1, 120, 0}},
           {110, 110, {0x9F, 50, 1}}, {111, 111, {0xBF, 99, 0}}, {111, 111, {0xBF, 98, 38}},
           {111, 111, {0xBF, 6, 1}},  {112, 112, {0xBF, 38, 0}}, {200, 200, {0x8F, 50, 0}},
           {220, 220, {0x90, 72, 0}},
       }},
      {"AcrossTempoChanges",
       {{0, tempo}, {100, tempo / 2}, {300, tempo * 2}},
       {
           {0, 0, {0x92, 57, 100}},
           {100, 100, {0x82, 57, 0}},
           {100, 100, {0x92, 59, 100}},
           {102, 101, {0x92, 62, 100}},
           {200, 150, {0x82, 59, 0}},
           {300, 200, {0x82, 62, 0}},
           {300, 200, {0x92, 64, 100}},
           {310, 220, {0x82, 64, 0}},
       }},
  };
}

std::vector<float> render(Synth& synth, MidiInput* input, const std::vector<Played>& played,
                          int blocks) {
  std::vector<float> out;
  for (int b = 0; b < blocks; ++b) {
    if (input) {
      for (const Played& p : played) {
        if (p.block == b) input->receive(p.bytes.data(), static_cast<int>(p.bytes.size()));
      }
      input->deliver(synth);
    }
    const float* block = synth.renderBlock();
    out.insert(out.end(), block, block + 2 * blockFrames);
  }
  return out;
}

TEST(MidiSong, TheImportedSongTextSoundsAsMidiInputFedTheFileBitForBit) {
  constexpr int blocks = 600;
  for (const SoundCase& c : soundCases()) {
    SCOPED_TRACE(c.name);
    MidiFileBuilder file(division);
    for (const auto& [tick, micros] : c.tempos) file.tempo(0, tick, micros);
    for (const Played& p : c.played) file.add(1, p.midiTick, p.bytes);
    const MidiSong imported = import(file);
    ASSERT_TRUE(imported.ok());
    EXPECT_EQ(imported.offGrid, 0);
    // Through the text, as tickwave import writes it and tickwave compile reads it.
    const CompileResult compiled = compileSongText(decompileSong(imported.song), "imported.twsong");
    ASSERT_TRUE(compiled.ok());
    auto fromSong = testing::startSong(encodeSongImage(compiled.song));
    const std::vector<float> expected = render(*fromSong, nullptr, c.played, blocks);

    auto live = testing::startSong(encodeSongImage(SongData()));
    MidiInput input;
    const std::vector<float> got = render(*live, &input, c.played, blocks);
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_EQ(std::memcmp(got.data(), expected.data(), got.size() * sizeof(float)), 0);
    bool loud = false;
    for (float v : expected) loud = loud || v != 0;
    EXPECT_TRUE(loud);
  }
}

}  // namespace
}  // namespace tickwave
