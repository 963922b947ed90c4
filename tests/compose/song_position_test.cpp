// Positions on the command line: bars and beats of a song text, times, and
// the errors a user sees.
#include "compose/song_position.h"

#include <gtest/gtest.h>

#include "compose_support.h"

namespace tickwave {
namespace {

// Bars of 12 rows in 3 beats; 10 ticks per row, then 20 from bar 3 on.
const char* const waltz =
    "tickwave song 1\n"
    "bar 12 rows 3 beats\n"
    "tempo 10 ticks per row\n"
    "tempo 20 ticks per row from bar 3\n";

TEST(SongPosition, BarsBeatsAndTimesBecomeFrames) {
  const SongTiming timing = testing::compileText(waltz).timing;
  ASSERT_TRUE(timing.hasRows());
  const struct {
    const char* text;
    int64_t frame;
  } cases[] = {
      {"1", 0},
      {"1.2", 4 * 10 * 64},
      {"2.3", (12 + 8) * 10 * 64},
      {"2.3.1", (12 + 8) * 10 * 64},
      {"2.3.4", (12 + 8 + 3) * 10 * 64},
      {"3", 24 * 10 * 64},
      {"3.2", (24 * 10 + 4 * 20) * 64},
      {"10", (24 * 10 + 7 * 12 * 20) * 64},
      {"0:00", 0},
      {"1:05.5", 2'888'550},
      {"0:00.00001", 0},  // 0.441 frames
      {"0:00.00002", 1},  // 0.882 frames
      {"2:00", 120 * 44'100},
      {"0:90", 90 * 44'100},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto frame = parsePosition(c.text, timing, error);
    ASSERT_TRUE(frame.has_value()) << c.text << ": " << error;
    EXPECT_EQ(*frame, c.frame) << c.text;
  }
}

// Messages are matched as substrings. A default SongTiming has no rows, so bar positions fail on
// it while a time still gives a frame.
TEST(SongPosition, TheErrorsSayWhatIsWrong) {
  const SongTiming timing = testing::compileText(waltz).timing;
  const SongTiming image;  // a song image: no rows
  const struct {
    const char* text;
    const SongTiming* timing;
    const char* message;
  } cases[] = {
      {"13", &image, "a song image has no bars: give the position \"13\" as a time such as 1:05.5"},
      {"1.4", &timing, "\"1.4\": bars are counted from 1 and beats from 1 to 3"},
      {"0", &timing, "\"0\": bars are counted from 1"},
      {"x", &timing, "\"x\" is not a position"},
      {"1:x", &timing, "\"1:x\" is not a time such as 1:05.5"},
      {"-1:00", &timing, "is not a time"},
      {"1.", &timing, "is not a position"},
      {"1.1.5", &timing,
       "\"1.1.5\": bars are counted from 1 and beats from 1 to 3, a beat's rows "
       "from 1 to 4"},
      {"1.1.1.1", &timing, "is not a position"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parsePosition(c.text, *c.timing, error).has_value()) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << ": " << error;
  }
  std::string error;
  EXPECT_EQ(parsePosition("1:05.5", image, error), 2'888'550) << "a time works on an image";
}

// Bar 3 begins at tick 240 and its second beat at 240 + 4 × 20 = 320, so tick 319 is still bar
// 3.1. Times show hundredths of a second, and without rows the bar is left out.
TEST(SongPosition, TicksAreDescribedWithBarBeatAndTime) {
  const SongTiming timing = testing::compileText(waltz).timing;
  EXPECT_EQ(describeTick(0, timing), "tick 0, bar 1.1, 0:00.00");
  EXPECT_EQ(describeTick(24 * 10 + 4 * 20 - 1, timing), "tick 319, bar 3.1, 0:00.46");
  EXPECT_EQ(describeTick(24 * 10 + 4 * 20, timing), "tick 320, bar 3.2, 0:00.46");
  EXPECT_EQ(describeTick(689 * 61, SongTiming{}), "tick 42029, 1:00.99");  // 60.9948 s
}

}  // namespace
}  // namespace tickwave
