// Golden renders: the 16-bit output of each fixture song is pinned by a hash.
//
// After a deliberate change to the sound, regenerate the pinned hashes with
//   TICKWAVE_UPDATE_GOLDEN=1 ctest -R GoldenRender
// and commit tests/engine/golden_renders.txt with the change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "audio/sample_converter.h"
#include "song/song_reader.h"
#include "support/fixture_songs.h"
#include "synth/synth.h"

namespace tickwave {
namespace {

// FNV-1a over the samples' little-endian bytes.
uint64_t hashSamples(const std::vector<int16_t>& samples) {
  uint64_t h = 1469598103934665603ull;
  for (int16_t s : samples) {
    const auto u = static_cast<uint16_t>(s);
    for (int b = 0; b < 2; ++b) {
      h ^= (u >> (8 * b)) & 0xffu;
      h *= 1099511628211ull;
    }
  }
  return h;
}

std::vector<int16_t> renderFixture(const testing::FixtureSong& fixture) {
  const std::vector<uint8_t> image = fixture.song.image();
  auto synth = std::make_unique<Synth>();
  SongReader reader{image.data()};
  loadSong(reader, *synth);
  synth->sequencer->start();
  SampleConverter converter(*synth);
  std::vector<int16_t> samples(2 * static_cast<size_t>(std::llround(fixture.seconds * 44'100)));
  converter.convertSamples(samples.data(), static_cast<int32_t>(samples.size() / 2));
  return samples;
}

std::map<std::string, std::string> readPinned() {
  std::map<std::string, std::string> pinned;
  std::ifstream file(TICKWAVE_GOLDEN_FILE);
  std::string name, hash;
  while (file >> name >> hash) pinned[name] = hash;
  return pinned;
}

std::string hex(uint64_t v) {
  std::ostringstream s;
  s << std::hex << v;
  return s.str();
}

TEST(GoldenRender, FixtureSongsMatchTheirPinnedOutput) {
  const bool update = std::getenv("TICKWAVE_UPDATE_GOLDEN") != nullptr;
  const std::map<std::string, std::string> pinned = readPinned();
  std::ostringstream updated;
  for (const testing::FixtureSong& fixture : testing::fixtureSongs()) {
    const std::vector<int16_t> samples = renderFixture(fixture);
    int loud = 0;
    for (int16_t s : samples) loud += s > 1'000 || s < -1'000;
    EXPECT_GT(loud, 1'000) << fixture.name << " should be audible";
    const std::string hash = hex(hashSamples(samples));
    updated << fixture.name << ' ' << hash << '\n';
    if (!update) {
      const auto it = pinned.find(fixture.name);
      ASSERT_NE(it, pinned.end()) << fixture.name << " has no pinned hash";
      EXPECT_EQ(hash, it->second) << fixture.name << " sounds different";
    }
  }
  if (update) {
    std::ofstream(TICKWAVE_GOLDEN_FILE) << updated.str();
  }
}

}  // namespace
}  // namespace tickwave
