// Ranges and loops: the samples from a position are exactly the full render's
// from that frame, and every lap of a loop repeats them.
#include "compose/song_playback.h"

#include <gtest/gtest.h>

#include "compose/song_position.h"
#include "compose_support.h"

namespace tickwave {
namespace {

using testing::builtinSongText;
using testing::compileText;
using testing::fullRender;
using testing::slice;

// Compiles the built-in song and renders it whole once for the suite. The tests share both through
// static pointers, which TearDownTestSuite frees, and compare slices of that one render.
class SongPlaybackTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    song_ = new testing::CompiledSong(compileText(builtinSongText()));
    // The whole built-in song: 85 bars of 16 rows of 81 ticks.
    full_ = new std::vector<int16_t>(fullRender(song_->image, 85 * 16 * 81 * 64));
  }
  static void TearDownTestSuite() {
    delete song_;
    delete full_;
  }
  // A position that fails to parse records a failure and yields frame 0, so the case goes on and
  // reports its other mismatches as well.
  static int64_t frameOf(const std::string& position) {
    std::string error;
    const auto frame = parsePosition(position, song_->timing, error);
    EXPECT_TRUE(frame.has_value()) << position << ": " << error;
    return frame.value_or(0);
  }

  static testing::CompiledSong* song_;
  static std::vector<int16_t>* full_;
};
testing::CompiledSong* SongPlaybackTest::song_ = nullptr;
std::vector<int16_t>* SongPlaybackTest::full_ = nullptr;

TEST_F(SongPlaybackTest, ARangeIsTheSameSliceOfTheFullRender) {
  const struct {
    std::string from;
    std::string to;
    int64_t fromFrame;  // where the position lies, worked out by hand
  } cases[] = {
      {"1", "1.2", 0},
      {"13", "14", 12 * 16 * 81 * 64},  // bar 13 at 81 ticks per row
      {"13.3", "13.4", (12 * 16 + 8) * 81 * 64},
      {"1:05.5", "1:07", 2'888'550},  // round(65.5 × 44,100)
      {"0:00.001", "0:01", 44},       // mid-block: 44.1 frames
      {"0:12.34567", "0:13", 544'444},
      {"84.4", "85", (83 * 16 + 12) * 81 * 64},
  };
  for (const auto& c : cases) {
    const int64_t from = frameOf(c.from);
    const int64_t to = frameOf(c.to);
    EXPECT_EQ(from, c.fromFrame) << c.from;
    PlaybackRange range{from, to, false};
    SongPlayback playback(song_->image, range, allChannels, 2);
    // In pieces of odd sizes, then past the end: zeros.
    std::vector<int16_t> samples(2 * static_cast<size_t>(to - from + 100));
    int64_t done = 0;
    // Piece sizes run 37, 112, 337, 1,012, 3,037, 1,110 and so on, always between 1 and 4,001. The
    // pieces therefore end at varied offsets within blocks and across the end of the range.
    for (int32_t piece = 37; done < to - from + 100; piece = piece * 3 % 4'001 + 1) {
      const auto n = static_cast<int32_t>(std::min<int64_t>(piece, to - from + 100 - done));
      playback.fill(samples.data() + 2 * done, n);
      done += n;
    }
    EXPECT_TRUE(slice(samples, 0, to - from) == slice(*full_, from, to - from))
        << c.from << " to " << c.to;
    // The last 200 values are the 100 stereo frames past the range.
    EXPECT_EQ(std::vector<int16_t>(samples.end() - 200, samples.end()),
              std::vector<int16_t>(200, 0))
        << c.from << ": silence after the range";
    EXPECT_TRUE(playback.ended());
  }
}

// A single fill covers three laps plus 1,000 frames. Each lap must equal the full render from the
// start frame, and the 1,000 frames after the third lap begin a fourth, so a looping playback
// never reports ended.
TEST_F(SongPlaybackTest, ALoopRepeatsExactlyTheRangesSamples) {
  const struct {
    std::string from;
    std::string to;
  } cases[] = {{"13.3", "14"}, {"0:30.00001", "0:30.5"}, {"84", "85"}};
  for (const auto& c : cases) {
    const int64_t from = frameOf(c.from);
    const int64_t to = frameOf(c.to);
    SongPlayback playback(song_->image, {from, to, true}, allChannels, 2);
    const int64_t lap = to - from;
    std::vector<int16_t> samples(2 * static_cast<size_t>(3 * lap + 1'000));
    playback.fill(samples.data(), static_cast<int32_t>(3 * lap + 1'000));
    const std::vector<int16_t> expected = slice(*full_, from, lap);
    for (int l = 0; l < 3; ++l) {
      EXPECT_TRUE(slice(samples, l * lap, lap) == expected) << c.from << ": lap " << l + 1;
    }
    EXPECT_TRUE(slice(samples, 3 * lap, 1'000) == slice(*full_, from, 1'000)) << c.from;
    EXPECT_FALSE(playback.ended());
  }
}

TEST_F(SongPlaybackTest, SoloIsTheChannelsShareFromThePositionOn) {
  // Playback starts 17 frames after bar 25.2, inside a block. The reference is a full render with
  // only channels 5 and 8 heard, and the last check confirms that the mask changed the sound.
  const int64_t from = frameOf("25.2") + 17;
  const int64_t frames = 30'000;
  const ChannelMask heard = (1u << 5) | (1u << 8);
  const std::vector<int16_t> expected =
      slice(fullRender(song_->image, from + frames, heard), from, frames);
  SongPlayback playback(song_->image, {from, std::nullopt, false}, heard, 2);
  std::vector<int16_t> samples(2 * frames);
  playback.fill(samples.data(), frames);
  EXPECT_TRUE(samples == expected);
  EXPECT_TRUE(samples != slice(*full_, from, frames));
}

}  // namespace
}  // namespace tickwave
