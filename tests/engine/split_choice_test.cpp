// The choice to split heavy blocks goes the way the round's probes measured faster per sounding
// oscillator, and every round measures afresh.
#include "fast/split_choice.h"

#include <gtest/gtest.h>

namespace tickwave {
namespace {

struct Probes {
  const char* name;
  int aloneLoad;
  int64_t aloneNanoseconds;
  int splitLoad;
  int64_t splitNanoseconds;
  bool splitWins;
};

// Runs one round's probes with the given times; the choice for the rest of the round.
bool choiceAfter(SplitChoice& choice, const Probes& probes) {
  for (int b = 0; b < 2 * SplitChoice::probeBlocks; ++b) {
    const bool split = choice.splitNext();
    EXPECT_EQ(split, b >= SplitChoice::probeBlocks) << probes.name << " block " << b;
    choice.record(split, split ? probes.splitLoad : probes.aloneLoad,
                  split ? probes.splitNanoseconds : probes.aloneNanoseconds);
  }
  return choice.splitNext();
}

TEST(SplitChoice, GoesTheWayTheProbesMeasuredFasterPerOscillator) {
  const Probes cases[] = {
      {"quiet machine: split a tenth faster", 512, 100'000, 512, 90'000, true},
      {"busy machine: split twice as slow", 512, 100'000, 512, 200'000, false},
      {"split probes twice as heavy, 1.5 x the time", 256, 100'000, 512, 150'000, true},
      {"split probes half as heavy, the same time", 512, 100'000, 256, 100'000, false},
      {"equal: alone", 300, 50'000, 300, 50'000, false},
  };
  for (const Probes& probes : cases) {
    SplitChoice choice;
    EXPECT_EQ(choiceAfter(choice, probes), probes.splitWins) << probes.name;
  }
}

TEST(SplitChoice, EveryRoundMeasuresAfresh) {
  SplitChoice choice;
  ASSERT_TRUE(choiceAfter(choice, {"quiet", 512, 100'000, 512, 90'000, true}));
  for (int b = 2 * SplitChoice::probeBlocks; b < SplitChoice::roundBlocks; ++b) {
    ASSERT_TRUE(choice.splitNext()) << b;
    choice.record(true, 512, 90'000);
  }
  // The machine became busy: the next round's probes find the split slower.
  EXPECT_FALSE(choiceAfter(choice, {"busy", 512, 100'000, 512, 200'000, false}));
}

}  // namespace
}  // namespace tickwave
