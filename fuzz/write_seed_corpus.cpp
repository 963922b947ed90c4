// Writes the fuzzers' seed corpora, one folder each under the given folder:
//   image/   the built-in song and the fixture songs as images;
//   text/    the shipped song texts (built-in song, presets, fixtures, the
//            documentation's examples) and the fixture songs decompiled;
//   state/   the same texts and the fixture songs' instruments alone, as the
//            plugin saves its state;
//   midi/    the fixture songs and the built-in song as MIDI files;
//   stream/  the same as the MIDI stream fuzzer's chunks, cut into blocks.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "assets.h"
#include "songtext/song_decompiler.h"
#include "songtext/song_image_codec.h"
#include "support/fixture_songs.h"
#include "support/midi_file_builder.h"
#include "support/song_midi.h"

namespace {

namespace fs = std::filesystem;
using tickwave::testing::MidiAtFrame;

// Ticks of each song turned into MIDI: about 20 s.
constexpr int64_t midiTicks = 14'000;

std::string readText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The fenced blocks of a Markdown file that are whole song texts.
std::vector<std::string> songBlocks(const fs::path& path) {
  std::vector<std::string> blocks;
  std::istringstream lines(readText(path));
  std::string line, block;
  bool inFence = false;
  while (std::getline(lines, line)) {
    if (line.rfind("```", 0) == 0) {
      if (inFence && block.rfind("tickwave song 1\n", 0) == 0) blocks.push_back(block);
      inFence = !inFence;
      block.clear();
    } else if (inFence) {
      block += line + '\n';
    }
  }
  return blocks;
}

// One MIDI tick per engine tick: 96 ticks a quarter at 139,320 µs a quarter
// is 1,451.25 µs a tick, the engine's 64 frames at 44,100 Hz to a quarter µs.
std::string midiFile(const std::vector<MidiAtFrame>& messages) {
  tickwave::testing::MidiFileBuilder file(96, 0);
  file.tempo(0, 0, 139'320);
  for (const MidiAtFrame& m : messages)
    file.add(0, m.frame / 64, {m.bytes[0], m.bytes[1], m.bytes[2]});
  return file.bytes();
}

// The MIDI stream fuzzer's form: a size byte (3) and the message, and a 0
// wherever a block ends before the next message.
std::string midiStream(const std::vector<MidiAtFrame>& messages) {
  std::string out;
  int64_t block = 0;
  for (const MidiAtFrame& m : messages) {
    for (; block < m.frame / 64 && out.size() < 4'000; ++block) out += '\0';
    out += '\3';
    out.append(reinterpret_cast<const char*>(m.bytes), 3);
  }
  return out;
}

void writeSong(const fs::path& dir, const std::string& name, const std::vector<uint8_t>& image) {
  write(dir / "image" / (name + ".bin"), std::string(image.begin(), image.end()));
  const tickwave::SongData song = tickwave::decodeSongImage(image.data(), image.size());
  write(dir / "text" / (name + ".twsong"), tickwave::decompileSong(song));
  tickwave::SongData instruments;
  instruments.params = song.params;
  instruments.names = song.names;
  write(dir / "state" / (name + ".twsong"), tickwave::decompileSong(instruments));
  if (const auto messages = tickwave::testing::songAsMidi(image, midiTicks)) {
    write(dir / "midi" / (name + ".mid"), midiFile(*messages));
    write(dir / "stream" / (name + ".bin"), midiStream(*messages));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const fs::path dir = argv[1];
  for (const char* sub : {"image", "text", "state", "midi", "stream"})
    fs::create_directories(dir / sub);
  writeSong(dir, "builtin",
            std::vector<uint8_t>(tickwave::builtinSong,
                                 tickwave::builtinSong + tickwave::builtinSong_size));
  for (const auto& fixture : tickwave::testing::fixtureSongs())
    writeSong(dir, fixture.name, fixture.song.image());

  const fs::path source = TICKWAVE_SOURCE_DIR;
  std::vector<std::pair<std::string, std::string>> texts = {
      {"song", readText(source / "assets/song.twsong")},
      {"presets", readText(source / "assets/presets.twsong")}};
  for (const auto& entry : fs::directory_iterator(source / "tests/fixtures/songtext"))
    texts.push_back({entry.path().stem().string(), readText(entry.path())});
  for (const char* doc : {"song-format.md", "sound-design.md"}) {
    int n = 0;
    for (const std::string& block : songBlocks(source / "docs" / doc))
      texts.push_back({fs::path(doc).stem().string() + "-" + std::to_string(n++), block});
  }
  for (const auto& [name, text] : texts) {
    write(dir / "text" / (name + ".twsong"), text);
    write(dir / "state" / (name + ".twsong"), text);
  }
  return 0;
}
