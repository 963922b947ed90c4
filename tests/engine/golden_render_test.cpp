// Golden renders: the engine's float output and the 16-bit output of each
// fixture song, the heaviest load and the built-in song are pinned by hashes.
// The float hash holds every bit of every sample, so an optimisation that
// changes a single rounding anywhere fails here.
//
// After a deliberate change to the sound, regenerate the pinned hashes with
//   TICKWAVE_UPDATE_GOLDEN=1 ctest -R GoldenRender
// and commit tests/engine/golden_renders.txt with the change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "assets.h"
#include "audio/sample_converter.h"
#include "fast/synth.h"
#include "support/fixture_songs.h"
#include "support/started_song.h"

namespace tickwave {
namespace {

using testing::startSong;

// FNV-1a over bytes.
struct Fnv1a {
  uint64_t h = 1469598103934665603ull;
  void add(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
      h ^= bytes[i];
      h *= 1099511628211ull;
    }
  }
};

struct Render {
  std::string name;
  double seconds;
  std::vector<uint8_t> image;
};

std::vector<Render> renders() {
  std::vector<Render> all;
  for (const testing::FixtureSong& f : testing::fixtureSongs())
    all.push_back({f.name, f.seconds, f.song.image()});
  const testing::FixtureSong heavy = testing::heaviestLoad();
  all.push_back({heavy.name, heavy.seconds, heavy.song.image()});
  all.push_back(
      {"built-in-song", 170, std::vector<uint8_t>(builtinSong, builtinSong + builtinSong_size)});
  return all;
}

int64_t frameCount(double seconds) {
  return std::llround(seconds * 44'100);
}

// Every bit of the engine's blocks, in the order rendered.
uint64_t hashEngineOutput(const Render& r) {
  auto synth = startSong(r.image);
  Fnv1a fnv;
  for (int64_t frames = 0; frames < frameCount(r.seconds); frames += 64) {
    const float* block = synth->renderBlock();
    uint32_t bits[128];
    std::memcpy(bits, block, sizeof bits);
    fnv.add(bits, sizeof bits);  // x86 is little-endian; the hashes hold there
  }
  return fnv.h;
}

// The samples' little-endian bytes after the converter.
uint64_t hashConverted(const Render& r) {
  auto synth = startSong(r.image);
  SampleConverter converter(*synth);
  std::vector<int16_t> samples(2 * static_cast<size_t>(frameCount(r.seconds)));
  converter.convertSamples(samples.data(), static_cast<int32_t>(samples.size() / 2));
  Fnv1a fnv;
  for (int16_t s : samples) {
    const auto u = static_cast<uint16_t>(s);
    const uint8_t bytes[2] = {static_cast<uint8_t>(u & 0xffu), static_cast<uint8_t>(u >> 8)};
    fnv.add(bytes, 2);
  }
  int loud = 0;
  for (int16_t s : samples) loud += s > 1'000 || s < -1'000;
  EXPECT_GT(loud, 1'000) << r.name << " should be audible";
  return fnv.h;
}

std::map<std::string, std::string> readPinned() {
  std::map<std::string, std::string> pinned;
  std::ifstream file(TICKWAVE_GOLDEN_FILE);
  std::string name, hash16, hashFloat;
  while (file >> name >> hash16 >> hashFloat) pinned[name] = hash16 + ' ' + hashFloat;
  return pinned;
}

std::string hex(uint64_t v) {
  std::ostringstream s;
  s << std::hex << v;
  return s.str();
}

TEST(GoldenRender, SongsMatchTheirPinnedOutput) {
  const bool update = std::getenv("TICKWAVE_UPDATE_GOLDEN") != nullptr;
  const std::map<std::string, std::string> pinned = readPinned();
  std::ostringstream updated;
  for (const Render& r : renders()) {
    const std::string hashes = hex(hashConverted(r)) + ' ' + hex(hashEngineOutput(r));
    updated << r.name << ' ' << hashes << '\n';
    if (!update) {
      const auto it = pinned.find(r.name);
      ASSERT_NE(it, pinned.end()) << r.name << " has no pinned hash";
      EXPECT_EQ(hashes, it->second) << r.name << " sounds different (16-bit, float)";
    }
  }
  if (update) {
    std::ofstream(TICKWAVE_GOLDEN_FILE) << updated.str();
  }
}

}  // namespace
}  // namespace tickwave
