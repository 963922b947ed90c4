// The fuzzers' bodies on inputs that users meet, in every build the tests run
// in (the sanitizer build included): the shipped song texts as songs and as
// plugin states, the fixture songs as MIDI files and as the MIDI stream a host
// sends, and hostile cases the fuzzers once had to learn. A body aborts, and
// so fails the test, where its property does not hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "midi/midi_file.h"
#include "midi_file_fuzz_target.h"
#include "midi_stream_fuzz_target.h"
#include "plugin_state_fuzz_target.h"
#include "song_text_fuzz_target.h"
#include "support/fixture_songs.h"
#include "support/midi_file_builder.h"
#include "support/song_midi.h"

namespace tickwave {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

const uint8_t* bytes(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

std::vector<std::string> shippedTexts() {
  const fs::path source = TICKWAVE_SOURCE_DIR;
  std::vector<std::string> texts = {readText(source / "assets/song.twsong"),
                                    readText(source / "assets/presets.twsong")};
  for (const auto& entry : fs::directory_iterator(source / "tests/fixtures/songtext"))
    texts.push_back(readText(entry.path()));
  return texts;
}

TEST(FuzzSeeds, ShippedTextsAsSongsAndAsStates) {
  for (const std::string& text : shippedTexts()) {
    fuzzSongText(bytes(text), text.size());
    fuzzPluginState(bytes(text), text.size());
  }
  // Half a text, a text with its header alone, a deep chain: refused cleanly.
  const std::string song = shippedTexts()[0];
  std::string deep = "tickwave song 1\n";
  for (int i = 0; i < 100; ++i)
    deep += "pattern p" + std::to_string(i) + "\n play p" + std::to_string(i + 1) + "\nend\n";
  for (const std::string& text :
       {song.substr(0, song.size() / 2), std::string("tickwave song 1\n"), deep}) {
    fuzzSongText(bytes(text), text.size());
    fuzzPluginState(bytes(text), text.size());
  }
}

// Every input a fuzzer once failed on, kept in tests/fixtures/fuzz/TARGET/,
// replayed through its body; each once crashed or broke a property.
TEST(FuzzFindings, EveryOnceFailingInputPasses) {
  const fs::path findings = fs::path(TICKWAVE_SOURCE_DIR) / "tests/fixtures/fuzz";
  const struct {
    const char* folder;
    void (*body)(const uint8_t*, size_t);
  } targets[] = {{"song_text", fuzzSongText},
                 {"plugin_state", fuzzPluginState},
                 {"midi_file", fuzzMidiFile},
                 {"midi_stream", fuzzMidiStream}};
  int replayed = 0;
  for (const auto& t : targets) {
    if (!fs::exists(findings / t.folder)) continue;
    for (const auto& entry : fs::directory_iterator(findings / t.folder)) {
      const std::string input = readText(entry.path());
      t.body(bytes(input), input.size());
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0) << "no findings under " << findings;
}

// A meta event whose length runs over the 4 bytes a variable-length number
// may take: portSMF's sum overflows to a negative length and it read a value
// from a message it never stored (found by the MIDI file fuzzer).
TEST(FuzzFindings, OverlongLengthsAreRefusedBeforeTheReader) {
  const std::string file = readText(fs::path(TICKWAVE_SOURCE_DIR) /
                                    "tests/fixtures/fuzz/midi_file/overlong-tempo-length.mid");
  MidiFileEvents events;
  std::string error;
  EXPECT_FALSE(readMidiFile(file, events, error));
  EXPECT_EQ(error, "track 1: a variable-length number runs over 4 bytes");
}

// Each fixture song's first 2,000 ticks as a MIDI file (one MIDI tick per
// engine tick) and as the stream fuzzer's chunks, a block end between ticks;
// then every cut of one file's first bytes, each a broken file.
TEST(FuzzSeeds, FixtureSongsAsMidiFilesAndStreams) {
  std::string first;
  for (const auto& fixture : testing::fixtureSongs()) {
    const auto messages = testing::songAsMidi(fixture.song.image(), 2'000);
    if (!messages) continue;
    testing::MidiFileBuilder file(96, 0);
    file.tempo(0, 0, 139'320);
    std::string stream;
    int64_t block = 0;
    for (const testing::MidiAtFrame& m : *messages) {
      file.add(0, m.frame / 64, {m.bytes[0], m.bytes[1], m.bytes[2]});
      for (; block < m.frame / 64 && stream.size() < 2'000; ++block) stream += '\0';
      stream += '\3';
      stream.append(reinterpret_cast<const char*>(m.bytes), 3);
    }
    const std::string midi = file.bytes();
    fuzzMidiFile(bytes(midi), midi.size());
    fuzzMidiStream(bytes(stream), stream.size());
    if (first.empty()) first = midi;
  }
  ASSERT_FALSE(first.empty());
  for (size_t size = 0; size < std::min<size_t>(first.size(), 200); ++size)
    fuzzMidiFile(bytes(first), size);
}

}  // namespace
}  // namespace tickwave
