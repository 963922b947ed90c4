// tickwave import as users run it: a MIDI file and an instruments file in, a
// song text out that tickwave compile accepts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/command_line_test.h"
#include "songtext/song_compiler.h"
#include "songtext/song_image_codec.h"
#include "support/midi_file_builder.h"

namespace tickwave {
namespace {

namespace fs = std::filesystem;
using testing::MidiFileBuilder;
using testing::Outcome;

class ImportCommand : public testing::CommandLineTest {};

const std::string instrumentsText =
    "tickwave song 1\n"
    "instrument 0 \"lead\"\n  Waveform 1  LowpassCutoff 90\nend\n"
    "instrument 9 \"drum\"\n  Noise 1  AmpEnvHold 0\nend\n";

// At 441 ticks per quarter and 0.64 s per quarter a MIDI tick is one engine
// tick; MIDI tick 1,001 after the tempo doubles at 882 is 941.5 ticks: off the grid.
std::string midiFile() {
  return MidiFileBuilder(441)
      .tempo(0, 0, 640'000)
      .tempo(0, 882, 320'000)
      .add(1, 0, {0x90, 69, 100})
      .add(1, 441, {0x80, 69, 0})
      .add(1, 500, {0x90, 20, 100})  // below MIDI note 24: left out
      .add(1, 882, {0x90, 72, 100})
      .add(1, 1'001, {0x80, 72, 0})
      .nrpn(2, 441, 0xB9, 31, 20)
      .add(2, 441, {0x99, 38, 100})
      .add(2, 500, {0x89, 38, 0})
      .bytes();
}

// Every kind of message the engine does not hear is reported with its count.
TEST_F(ImportCommand, ReportsEveryDroppedKindWithItsCount) {
  const std::string midi = MidiFileBuilder(441)
                               .tempo(0, 0, 640'000)        // a MIDI tick is an engine tick
                               .add(1, 0, {0xC0, 5})        // program change
                               .add(1, 0, {0x90, 69, 100})  // velocity 100: not heard
                               .add(1, 10, {0xE0, 0, 80})   // pitch bend
                               .add(1, 20, {0xE0, 0, 90})
                               .add(1, 30, {0xB0, 7, 90})   // volume: another controller
                               .add(1, 40, {0xA0, 69, 30})  // polyphonic aftertouch
                               .add(1, 50, {0xD0, 30})      // channel pressure
                               .add(1, 60, {0xB0, 123, 0})  // all notes off: heard
                               .add(1, 441, {0x80, 69, 0})
                               .bytes();
  write("dropped.mid", midi);
  const Outcome r = run("import dropped.mid -o song.twsong");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "tickwave import: warning: 1 program change was dropped\n"
            "tickwave import: warning: 2 pitch bends were dropped\n"
            "tickwave import: warning: 1 controller change other than NRPN parameters was "
            "dropped\n"
            "tickwave import: warning: 2 aftertouch messages were dropped\n"
            "tickwave import: warning: 1 note velocity was dropped (the engine plays every note "
            "alike)\n");
  // Polyphonic and channel pressure, written by hand: both are aftertouch.
  write("pressure.mid", std::string("MThd\0\0\0\x06\0\0\0\x01\x01\xb9MTrk\0\0\0\x0b"
                                    "\0\xa0\x45\x1e\0\xd0\x1e\0\xff\x2f\0",
                                    33));
  EXPECT_EQ(run("import pressure.mid -o pressure.twsong").err,
            "tickwave import: warning: 2 aftertouch messages were dropped\n");
}

TEST_F(ImportCommand, WritesASongTextWithTheInstrumentsThatCompiles) {
  const fs::path midi = write("song.mid", midiFile());
  const fs::path textInstruments = write("instruments.twsong", instrumentsText);
  // A song image holds the same instruments.
  const CompileResult compiled = compileSongText(instrumentsText, "instruments.twsong");
  ASSERT_TRUE(compiled.ok());
  const std::vector<uint8_t> image = encodeSongImage(compiled.song);
  const fs::path imageInstruments =
      write("instruments.bin", std::string(image.begin(), image.end()));
  for (const fs::path& instruments : {textInstruments, imageInstruments}) {
    SCOPED_TRACE(instruments.filename().string());
    const fs::path out = dir / "song.twsong";
    const Outcome outcome = run("import " + midi.string() + " -o " + out.string() +
                                " --instruments " + instruments.string());
    ASSERT_TRUE(outcome.status == 0) << outcome.err;
    EXPECT_NE(outcome.err.find("warning: 1 event off the 64-frame grid was moved to the next tick"),
              std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("warning: 1 note below MIDI note 24 (tickwave's C-1) was left out"),
              std::string::npos)
        << outcome.err;
    const std::string text = read(out);
    EXPECT_EQ(
        text.rfind("tickwave song 1\n# Imported from " + midi.string() + " by tickwave import.\n",
                   0),
        0u)
        << text;
    EXPECT_EQ(run("compile " + out.string() + " -o " + (dir / "song.bin").string()).status, 0);

    const CompileResult song = compileSongText(text, out.string());
    ASSERT_TRUE(song.ok());
    EXPECT_EQ(song.song.params, compiled.song.params);
    EXPECT_EQ(song.song.names, compiled.song.names);
    const auto& lead = song.song.streams[0];
    ASSERT_EQ(lead[noteOnStream].events.size(), 2u);
    EXPECT_EQ(lead[noteOnStream].events[1].tick, 882);
    EXPECT_EQ(lead[noteOnStream].events[1].data0, 48);
    ASSERT_EQ(lead[noteOffStream].events.size(), 2u);
    EXPECT_EQ(lead[noteOffStream].events[1].tick, 942);
    const auto& drum = song.song.streams[9];
    ASSERT_EQ(drum[paramStream].events.size(), 1u);
    EXPECT_EQ(drum[paramStream].events[0].tick, 441);
    EXPECT_EQ(drum[paramStream].events[0].data0, static_cast<int>(ParamId::LowpassCutoff));
    EXPECT_EQ(drum[paramStream].events[0].data1, 20);
    EXPECT_EQ(drum[noteOnStream].events.size(), 1u);
  }
}

// A file as a DAW exports it: 480 ticks per quarter at 120 BPM in 4/4, eight
// bars of one bar of drums (channel 10) and bass (channel 1) on sixteenths,
// the drums' note-offs half a sixteenth after their notes, the last bass note
// a little late, as played.
std::string dawExport() {
  MidiFileBuilder file(480);
  file.tempo(0, 0, 500'000).add(0, 0, {0xFF, 0x58, 4, 4, 2, 24, 8});
  file.add(1, 0, {0xFF, 0x03, 4, 'B', 'a', 's', 's'});
  for (int64_t bar = 0; bar < 8; ++bar) {
    const int64_t start = bar * 1'920;
    for (const int64_t beat : {0, 1, 2, 3}) {
      const uint8_t drum = beat % 2 == 0 ? 36 : 38;  // kick, snare
      file.add(2, start + beat * 480, {0x99, drum, 100})
          .add(2, start + beat * 480 + 60, {0x89, drum, 0});
    }
    // Bass on sixteenths 0, 3, 6 and 10 of the bar, each a sixteenth long.
    for (const int64_t sixteenth : {0, 3, 6, 10}) {
      const int64_t on = start + sixteenth * 120 + (bar == 7 && sixteenth == 10 ? 20 : 0);
      file.add(1, on, {0x90, 45, 90}).add(1, start + sixteenth * 120 + 120, {0x80, 45, 0});
    }
  }
  return file.bytes();
}

// --bars writes bars, patterns and the format's nearest tempo; its events sit
// on rows of 86 ticks, the row of 120 BPM (86.13 ticks, rounded).
TEST_F(ImportCommand, BarsWritesPatternsAtBarsOnRowsOfTheNearestTempo) {
  write("export.mid", dawExport());
  const Outcome r = run("import export.mid --bars -o song.twsong");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = read(dir / "song.twsong");
  EXPECT_NE(text.find("\ntempo 120 bpm"), std::string::npos) << text;
  EXPECT_NE(text.find("at bar 1 "), std::string::npos) << text;
  // Each bar recurs all eight times, the late note having moved to its row.
  EXPECT_NE(text.find("\ntrack 0\n  at bar 1 play track0_1 x8\nend\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\ntrack 9\n  at bar 1 play track9_1 x8\nend\n"), std::string::npos) << text;
  ASSERT_EQ(run("compile song.twsong -o song.bin").status, 0);

  const CompileResult song = compileSongText(text, "song.twsong");
  ASSERT_TRUE(song.ok()) << song.errors.size();
  const auto& bass = song.song.streams[0];
  const auto& drums = song.song.streams[9];
  ASSERT_EQ(bass[noteOnStream].events.size(), 32u);
  ASSERT_EQ(drums[noteOnStream].events.size(), 32u);
  for (size_t i = 0; i < 32; ++i) {
    SCOPED_TRACE(i);
    const int64_t bar = static_cast<int64_t>(i / 4);
    EXPECT_EQ(drums[noteOnStream].events[i].tick,
              (bar * 16 + static_cast<int64_t>(i % 4) * 4) * 86);
    const int64_t sixteenths[] = {0, 3, 6, 10};
    // The late note (20 of 120 ticks after its sixteenth) keeps its row.
    EXPECT_EQ(bass[noteOnStream].events[i].tick, (bar * 16 + sixteenths[i % 4]) * 86);
    EXPECT_EQ(bass[noteOnStream].events[i].data0, 45 - 24);
    EXPECT_EQ(bass[noteOffStream].events[i].tick, (bar * 16 + sixteenths[i % 4] + 1) * 86);
  }
}

// The warnings count the messages moved to the nearest sixteenth, and give the
// tempo the rows play and the largest move of a message on a sixteenth. The
// last of the DAW export's is the snare at 15.5 s, row 124: 124 x 86 ticks of
// 64 frames = 15.476 s, 23.9 ms early. Four bars of 140 BPM (428,571 us a
// quarter) end at row 64 of 74 ticks (73.83 exactly), 16.0 ms late.
TEST_F(ImportCommand, BarsWarnsHowFarTheRowsMoveTheEvents) {
  struct Case {
    std::string midi;
    std::string warning;
  };
  const std::vector<Case> cases = {
      {dawExport(),
       "tickwave import: warning: 33 messages off the sixteenths were moved to the nearest one\n"
       "tickwave import: warning: rows of 86 ticks play 120 BPM as 120.19 BPM (+0.15%): events on "
       "sixteenths move by up to 23.9 ms\n"},
      {MidiFileBuilder(96)
           .tempo(0, 0, 428'571)
           .add(1, 0, {0x90, 60, 0x40})
           .add(1, 1'536, {0x80, 60, 0})
           .bytes(),
       "tickwave import: warning: rows of 74 ticks play 140 BPM as 139.67 BPM (-0.23%): events on "
       "sixteenths move by up to 16.0 ms\n"},
  };
  for (const Case& c : cases) {
    write("in.mid", c.midi);
    const Outcome r = run("import in.mid --bars -o song.twsong");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
  }
  // Frames of time code have no quarter notes to count sixteenths by.
  write("smpte.mid", MidiFileBuilder(0xE728).add(0, 0, {0x90, 60, 0x40}).bytes());
  const Outcome smpte = run("import smpte.mid --bars -o smpte.twsong");
  EXPECT_EQ(smpte.status, 1);
  EXPECT_NE(smpte.err.find("--bars needs a MIDI file timed in quarter notes"), std::string::npos)
      << smpte.err;
}

TEST_F(ImportCommand, FailsWithAMessageNamingWhatIsWrong) {
  const fs::path midi = write("song.mid", midiFile());
  const fs::path notMidi = write("notes.txt", "C-3 D-3\n");
  const fs::path broken =
      write("broken.twsong", "tickwave song 1\ninstrument 0\n  Wavefrom 1\nend\n");
  const fs::path out = dir / "out.twsong";
  struct Case {
    std::string args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {(dir / "missing.mid").string() + " -o " + out.string(), "missing.mid: cannot open the file"},
      {notMidi.string() + " -o " + out.string(), "notes.txt: not a readable MIDI file"},
      {midi.string() + " --instruments " + broken.string() + " -o " + out.string(),
       "broken.twsong"},
      {midi.string() + " -o " + (dir / "no" / "such" / "folder.twsong").string(), "folder.twsong"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome outcome = run("import " + c.args);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("tickwave import: "), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    EXPECT_FALSE(fs::exists(out));
  }
}

}  // namespace
}  // namespace tickwave
