// The remembered values: the function's own bits for every argument, each computed once.
#include "fast/float_memo.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tickwave {
namespace {

int calls = 0;

double countedSine(float x) {
  ++calls;
  return std::sin(static_cast<double>(x));
}

uint64_t bitsOf(double x) {
  return std::bit_cast<uint64_t>(x);
}

// Many more arguments than the memo has room for, so slots are shared and
// taken over, and zeros of both signs, which are different arguments: a fresh
// memo holds the value at +0 everywhere.
TEST(FloatMemo, AnswersEveryArgumentWithTheFunctionsBits) {
  FloatMemo memo(&countedSine);
  EXPECT_EQ(bitsOf(memo(-0.0f)), bitsOf(-0.0));
  for (int round = 0; round < 2; ++round) {
    for (int n = 0; n < 20'000; ++n) {
      const float x = static_cast<float>(n) * 0.37f - 3000.0f;
      ASSERT_EQ(bitsOf(memo(x)), bitsOf(std::sin(static_cast<double>(x)))) << x;
    }
  }
  EXPECT_EQ(bitsOf(memo(0.0f)), bitsOf(0.0));
  EXPECT_EQ(bitsOf(memo(-0.0f)), bitsOf(-0.0));
  EXPECT_EQ(bitsOf(memo(0.0f)), bitsOf(0.0));
  EXPECT_TRUE(std::isnan(memo(std::numeric_limits<float>::infinity())));
}

// An LFO's phases of one note, met again with the next note: no new calls.
TEST(FloatMemo, RepeatedArgumentsAreComputedOnce) {
  FloatMemo memo(&countedSine);
  calls = 0;
  float phase = 0;
  for (int step = 0; step < 200; ++step, phase = phase + 0.0311f) memo(phase);
  const int firstNote = calls;
  EXPECT_GT(firstNote, 190);  // distinct phases; a few may share a slot
  phase = 0;
  for (int step = 0; step < 200; ++step, phase = phase + 0.0311f) {
    EXPECT_EQ(bitsOf(memo(phase)), bitsOf(std::sin(static_cast<double>(phase))));
  }
  EXPECT_LT(calls - firstNote, 20);
}

}  // namespace
}  // namespace tickwave
