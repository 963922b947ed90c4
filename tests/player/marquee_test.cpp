// The title marquee: when a step is due, and which 60 characters it shows.
#include "app/marquee.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace tickwave {
namespace {

// 80 distinct printable bytes, so a title shows where it was cut from.
std::array<unsigned char, 81> distinctCredits() {
  std::array<unsigned char, 81> text{};
  for (int i = 0; i < 80; ++i) text[i] = static_cast<unsigned char>('0' + i);
  text[80] = '!';  // past the 80 bytes the marquee may read
  return text;
}

TEST(Marquee, StepIsDueOnceMoreThan100MillisecondsHavePassed) {
  struct Case {
    uint32_t last;
    uint32_t now;
    bool due;
  };
  const std::vector<Case> cases = {
      {0, 10'000, false},
      {0, 10'001, true},
      {0, 4'000'000'000u, true},
      {100, 10'100, false},
      {100, 10'101, true},
      {4'294'960'000u, 4'294'967'295u, false},
      {4'294'960'000u, 5, false},  // the tick product wrapped: no step until it passes again
      {4'294'960'000u, 4'294'960'000u, false},
  };
  for (const auto& c : cases) {
    Marquee marquee(distinctCredits().data());
    marquee.lastStepTime = c.last;
    EXPECT_EQ(marquee.due(c.now), c.due) << c.last << " -> " << c.now;
  }
}

TEST(Marquee, StepTimeIsTheTickCountTimes100Modulo2To32) {
  EXPECT_EQ(Marquee::stepTime(0), 0u);
  EXPECT_EQ(Marquee::stepTime(123), 12'300u);
  EXPECT_EQ(Marquee::stepTime(42'949'672), 4'294'967'200u);
  EXPECT_EQ(Marquee::stepTime(42'949'673), 4u);
}

TEST(Marquee, ShowsSixtyCharactersFromTheSwingingOffset) {
  // offset = sin(step × 0.1) × 10 + 11; the title starts at its whole part.
  struct Case {
    uint32_t step;  // the step taken
    int start;      // first credits index shown
  };
  const std::vector<Case> cases = {
      {1, 11},   // sin 0.1 = 0.0998: 11.998
      {16, 20},  // sin 1.6 = 0.99957: 20.996
      {32, 10},  // sin 3.2 = -0.0584: 10.416
      {47, 1},   // sin 4.7 = -0.99992: 1.0008
      {63, 11},  // sin 6.3 = 0.0168: 11.168, one swing later
  };
  const auto credits = distinctCredits();
  for (const auto& c : cases) {
    Marquee marquee(credits.data());
    marquee.marqueeStep = c.step - 1;
    marquee.step(777);
    EXPECT_EQ(marquee.marqueeStep, c.step);
    EXPECT_EQ(marquee.lastStepTime, 77'700u);
    EXPECT_EQ(std::strlen(marquee.titleText.data()), 60u);
    EXPECT_EQ(std::string(marquee.titleText.data()),
              std::string(reinterpret_cast<const char*>(credits.data()) + c.start, 60))
        << "step " << c.step;
  }
}

TEST(Marquee, ZeroBytesShowAsSpacesAndNothingPast80IsRead) {
  std::array<unsigned char, 81> credits{};  // all 0
  credits[30] = 'x';
  credits[80] = '!';
  Marquee marquee(credits.data());
  for (int i = 0; i < 200; ++i) {
    marquee.step(static_cast<uint32_t>(i));
    const std::string title(marquee.titleText.data());
    ASSERT_EQ(title.size(), 60u);
    EXPECT_EQ(title.find('!'), std::string::npos);
    EXPECT_EQ(title.find_first_not_of(" x"), std::string::npos);
    EXPECT_EQ(std::count(title.begin(), title.end(), 'x'), 1);
  }
}

}  // namespace
}  // namespace tickwave
