// The oscilloscope's trigger: the window starts at the newest rising zero crossing, so a steady
// note draws the same trace whenever it is taken; ripples near zero do not move it.
#include "plugin/scope_trace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace tickwave {
namespace {

constexpr double pi = std::numbers::pi;

// A sine of `period` frames at `phase` radians, plus a ripple of amplitude `ripple`
// at 50 times its frequency.
std::vector<float> wave(size_t size, double period, double phase, double ripple = 0) {
  std::vector<float> frames(size);
  for (size_t i = 0; i < size; ++i) {
    const double t = 2 * pi * static_cast<double>(i) / period + phase;
    frames[i] = static_cast<float>(std::sin(t) + ripple * std::sin(50 * t));
  }
  return frames;
}

// The start is the last frame above 0 after one at or below 0, no later than size − width.
size_t newestCrossing(const std::vector<float>& frames, size_t width) {
  for (size_t i = frames.size() - width; i > 0; --i) {
    if (frames[i - 1] <= 0 && frames[i] > 0) return i;
  }
  return 0;
}

TEST(EditorPictures, ScopeTriggersAtTheNewestRisingCrossing) {
  struct Case {
    double period, phase;
    size_t width;
  };
  const Case cases[] = {{100, 0.3, 512}, {100, 2, 1'000}, {73.5, 4, 1'024}, {441, 1, 1'500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "period " << c.period << ", phase " << c.phase);
    const std::vector<float> frames = wave(2'048, c.period, c.phase);
    const ScopeTrace trace = scopeTrace(frames, c.width);
    EXPECT_TRUE(trace.triggered);
    EXPECT_EQ(trace.start, newestCrossing(frames, c.width));
    EXPECT_LE(frames[trace.start - 1], 0.0f);
    EXPECT_GT(frames[trace.start], 0.0f);
  }
}

// A steady note of a whole number of frames a period, taken at any moment, draws the same
// window of samples.
TEST(EditorPictures, ScopeStandsStillOnASteadyNote) {
  const std::vector<float> long_ = wave(8'192, 100, 0.7);
  std::vector<float> first;
  for (const size_t taken : {2'048u, 2'111u, 3'000u, 5'555u, 8'192u}) {
    SCOPED_TRACE(taken);
    const std::vector<float> frames(long_.begin() + static_cast<std::ptrdiff_t>(taken - 2'048),
                                    long_.begin() + static_cast<std::ptrdiff_t>(taken));
    const ScopeTrace trace = scopeTrace(frames, 1'024);
    ASSERT_TRUE(trace.triggered);
    const std::vector<float> shown(
        frames.begin() + static_cast<std::ptrdiff_t>(trace.start),
        frames.begin() + static_cast<std::ptrdiff_t>(trace.start) + 1'024);
    if (first.empty()) first = shown;
    EXPECT_EQ(shown, first);
  }
}

// Ripples that cross zero again and again near the sine's own crossings (0.1 at 50 times its
// frequency) trigger once a period, at the rising side: windows taken at different moments start
// at the same phase.
TEST(EditorPictures, ScopeIgnoresRipplesAroundZero) {
  const std::vector<float> frames = wave(2'048, 200, 0.2, 0.1);
  size_t naive = 0;  // without hysteresis, crossings a period
  for (size_t i = 1; i < 200; ++i) naive += frames[i - 1] <= 0 && frames[i] > 0;
  ASSERT_GT(naive, 1u) << "the ripple should cross zero more than once a period";
  const ScopeTrace a = scopeTrace(frames, 1'000);
  const ScopeTrace b = scopeTrace(std::span(frames).first(1'937), 1'000);
  ASSERT_TRUE(a.triggered && b.triggered);
  EXPECT_EQ(a.start % 200, b.start % 200);
  EXPECT_GT(frames[a.start + 20], 0.5f);  // rising into the positive half, not a ripple
}

TEST(EditorPictures, ScopeWithoutCrossingShowsTheNewestFrames) {
  const std::vector<std::vector<float>> untriggered = {std::vector<float>(2'048, 0.0f),
                                                       std::vector<float>(2'048, 0.5f),
                                                       std::vector<float>(2'048, -0.5f)};
  for (const auto& frames : untriggered) {
    const ScopeTrace trace = scopeTrace(frames, 500);
    EXPECT_FALSE(trace.triggered);
    EXPECT_EQ(trace.start, 2'048u - 500);
  }
}

}  // namespace
}  // namespace tickwave
