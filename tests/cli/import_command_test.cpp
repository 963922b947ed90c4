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

// Instruments 0 and 9, the slots used by the MIDI events below on channels 0 and 9 (status bytes
// 0x90 and 0x99).
const std::string instrumentsText =
    "tickwave song 1\n"
    "instrument 0 \"lead\"\n  Waveform 1  LowpassCutoff 90\nend\n"
    "instrument 9 \"drum\"\n  Noise 1  AmpEnvHold 0\nend\n";

// At 441 ticks per quarter and 0.64 s per quarter a MIDI tick is one engine
// tick; MIDI tick 1,001 after the tempo doubles at 882 is 941.5 ticks: off the grid.
std::string midiFile() {
  // After the tempo halves the quarter at MIDI tick 882, a MIDI tick is half an engine tick: 1,001
  // lands at 882 + 119 / 2 = 941.5 and moves to 942. Note 20 lies below note 24 and is dropped.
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
    // The warnings count exactly one off-grid event and one low note.
    EXPECT_NE(outcome.err.find("warning: 1 event off the 64-frame grid was moved to the next tick"),
              std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("warning: 1 note below MIDI note 24 (tickwave's C-1) was left out"),
              std::string::npos)
        << outcome.err;
    const std::string text = read(out);
    // rfind at 0: the text must begin with the header and a line naming the MIDI file as given.
    EXPECT_EQ(
        text.rfind("tickwave song 1\n# Imported from " + midi.string() + " by tickwave import.\n",
                   0),
        0u)
        << text;
    // The written song must also compile through the command line.
    EXPECT_EQ(run("compile " + out.string() + " -o " + (dir / "song.bin").string()).status, 0);

    const CompileResult song = compileSongText(text, out.string());
    ASSERT_TRUE(song.ok());
    // The instruments carry over unchanged, both their values and their names.
    EXPECT_EQ(song.song.params, compiled.song.params);
    EXPECT_EQ(song.song.names, compiled.song.names);
    const auto& lead = song.song.streams[0];
    // Two note-ons on the lead, notes 69 and 72; note 20 was left out.
    ASSERT_EQ(lead[noteOnStream].events.size(), 2u);
    EXPECT_EQ(lead[noteOnStream].events[1].tick, 882);
    // MIDI note 72 becomes 48: the number drops by 24, as MIDI note 24 is tickwave's C-1.
    EXPECT_EQ(lead[noteOnStream].events[1].data0, 48);
    ASSERT_EQ(lead[noteOffStream].events.size(), 2u);
    // 941.5 moved to the next tick.
    EXPECT_EQ(lead[noteOffStream].events[1].tick, 942);
    const auto& drum = song.song.streams[9];
    ASSERT_EQ(drum[paramStream].events.size(), 1u);
    // The NRPN on channel 9 at tick 441 must arrive as a LowpassCutoff change to 20.
    EXPECT_EQ(drum[paramStream].events[0].tick, 441);
    EXPECT_EQ(drum[paramStream].events[0].data0, static_cast<int>(ParamId::LowpassCutoff));
    EXPECT_EQ(drum[paramStream].events[0].data1, 20);
    EXPECT_EQ(drum[noteOnStream].events.size(), 1u);
  }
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
  // A missing input, a file that is not MIDI, an instruments file with a misspelt parameter, and
  // an output in a folder that does not exist.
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
    // Every failure exits with 1 and names what is wrong after the tickwave import: prefix.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("tickwave import: "), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    // No case may create out.twsong, not even the broken-instruments case that names it as its
    // output.
    EXPECT_FALSE(fs::exists(out));
  }
}

}  // namespace
}  // namespace tickwave
