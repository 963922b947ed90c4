// Every song text the project ships compiles to the image pinned for it: the
// built-in song, the fixture songs and the examples of the documentation. A
// change to the compiler that moves one byte of one image fails here.
// TICKWAVE_UPDATE_PINNED_IMAGES=1 rewrites the pinned file on purpose.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "songtext/song_compiler.h"
#include "songtext/song_image_codec.h"

namespace tickwave {
namespace {

namespace fs = std::filesystem;

struct NamedText {
  std::string name;
  std::string text;
};

std::string readText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The fenced blocks of a Markdown file that are whole song texts.
std::vector<NamedText> songBlocks(const fs::path& path) {
  std::vector<NamedText> blocks;
  std::istringstream lines(readText(path));
  std::string line, block;
  bool inFence = false;
  while (std::getline(lines, line)) {
    if (line.rfind("```", 0) == 0) {
      if (inFence && block.rfind("tickwave song 1\n", 0) == 0) {
        blocks.push_back({path.filename().string() + "#" + std::to_string(blocks.size()), block});
      }
      inFence = !inFence;
      block.clear();
    } else if (inFence) {
      block += line + '\n';
    }
  }
  return blocks;
}

std::vector<NamedText> shippedTexts() {
  std::vector<NamedText> texts;
  texts.push_back({"song.twsong", readText(TICKWAVE_BUILTIN_SONG_TEXT)});
  for (const char* file :
       {"empty.twsong", "patterns.twsong", "automation.twsong", "event_lists.twsong"}) {
    texts.push_back({file, readText(fs::path(TICKWAVE_SONGTEXT_FIXTURES) / file)});
  }
  for (const char* doc : {"song-format.md", "sound-design.md"}) {
    for (NamedText& block : songBlocks(fs::path(TICKWAVE_DOCS) / doc))
      texts.push_back(std::move(block));
  }
  return texts;
}

// FNV-1a over the image's bytes, and its size: enough to tell any change.
std::string fingerprint(const std::vector<uint8_t>& image) {
  uint64_t hash = 14'695'981'039'346'656'037u;
  for (const uint8_t b : image) hash = (hash ^ b) * 1'099'511'628'211u;
  std::ostringstream s;
  s << image.size() << ' ' << std::hex << hash;
  return s.str();
}

std::map<std::string, std::string> readPinned() {
  std::map<std::string, std::string> pinned;
  std::ifstream file(TICKWAVE_PINNED_IMAGES);
  std::string name, size, hash;
  while (file >> name >> size >> hash) pinned[name] = size + ' ' + hash;
  return pinned;
}

TEST(PinnedImages, ShippedTextsCompileToTheirPinnedImages) {
  const bool update = std::getenv("TICKWAVE_UPDATE_PINNED_IMAGES") != nullptr;
  const std::map<std::string, std::string> pinned = readPinned();
  const std::vector<NamedText> texts = shippedTexts();
  ASSERT_GE(texts.size(), 8u) << "the documentation's examples were not found";
  std::ostringstream updated;
  for (const NamedText& t : texts) {
    const CompileResult result = compileSongText(t.text, t.name);
    for (const CompileError& e : result.errors) ADD_FAILURE() << e.toString();
    const std::string print = fingerprint(encodeSongImage(result.song));
    updated << t.name << ' ' << print << '\n';
    if (update) continue;
    const auto it = pinned.find(t.name);
    ASSERT_NE(it, pinned.end()) << t.name << " has no pinned image";
    EXPECT_EQ(print, it->second) << t.name << " compiles to another image";
  }
  if (update) std::ofstream(TICKWAVE_PINNED_IMAGES) << updated.str();
}

}  // namespace
}  // namespace tickwave
