// The converter continues a block across calls however the frame counts fall.
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

#include "assets.h"
#include "audio/sample_converter.h"
#include "fast/synth.h"
#include "song/song_reader.h"

namespace tickwave {
namespace {

std::unique_ptr<Synth> startedEngine() {
  auto synth = std::make_unique<Synth>();
  SongReader reader{builtinSong};
  synth->loadSong(reader);
  synth->start();
  return synth;
}

struct SplitCase {
  std::vector<int32_t> calls;  // frames per call
  int64_t blocksRendered;
  int32_t blockIndexAfter;
};

TEST(SampleConverterSplit, CallsInAnyPiecesGiveTheSameSamplesAndBlocks) {
  const std::vector<SplitCase> cases = {
      {{1}, 1, 2},          // the first call renders before converting
      {{100}, 2, 72},       // all of one block and 36 frames of the next
      {{100, 28}, 2, 128},  // the next call continues at frame 36
      {{100, 29}, 3, 2},    // ... and renders the third block at frame 128
      {{64, 64}, 2, 128},
      {{63, 1, 1}, 2, 2},
      {{37, 0, -5, 91}, 2, 128},  // zero and negative counts write nothing
      {{2205, 2205, 2205}, 104, 46},
  };
  for (const auto& c : cases) {
    const int32_t total = std::accumulate(c.calls.begin(), c.calls.end(), 0,
                                          [](int32_t a, int32_t n) { return a + std::max(n, 0); });
    SCOPED_TRACE(testing::PrintToString(c.calls));
    auto whole = startedEngine();
    std::vector<int16_t> expected(2 * static_cast<size_t>(total));
    SampleConverter(*whole).convertSamples(expected.data(), total);

    auto pieces = startedEngine();
    SampleConverter converter(*pieces);
    std::vector<int16_t> got(expected.size() + 2, 0x5A5A);
    int16_t* out = got.data();
    for (int32_t frames : c.calls) {
      converter.convertSamples(out, frames);
      out += 2 * std::max(frames, 0);
    }
    EXPECT_EQ(
        std::vector<int16_t>(got.begin(), got.begin() + static_cast<ptrdiff_t>(expected.size())),
        expected);
    EXPECT_EQ(got[expected.size()], 0x5A5A) << "wrote past the frames asked for";
    EXPECT_EQ(pieces->tick(), c.blocksRendered);
    EXPECT_EQ(converter.blockIndex(), c.blockIndexAfter);
  }
}

}  // namespace
}  // namespace tickwave
