// Rows to ticks: BPM conversion and the tempo map.
#include "songtext/tempo_map.h"

#include <gtest/gtest.h>

namespace tickwave {
namespace {

// 44,100 × 60 / (64 × bpm × rows per beat), to the nearest tick, halves up.
TEST(TempoMap, BpmToTicksPerRow) {
  const struct {
    double bpm;
    int64_t rowsPerBeat;
    int64_t ticks;
  } cases[] = {
      {120, 4, 86},      // 86.13
      {128, 4, 81},      // 80.75
      {125, 4, 83},      // 82.69
      {118.125, 4, 88},  // 87.5 exactly: a half goes up
      {109.375, 4, 95},  // 94.5 exactly
      {140, 3, 98},      // 98.44
      {60, 1, 689},      // 689.06
      {100, 3, 138},     // 137.81
      {41343.75, 1, 1},  // one tick per row
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ticksPerRowForBpm(c.bpm, c.rowsPerBeat), c.ticks)
        << c.bpm << " bpm, " << c.rowsPerBeat;
  }
}

TEST(TempoMap, BpmBackFromTicks) {
  EXPECT_NEAR(bpmForTicksPerRow(86, 4), 120.1853, 1e-4);
  EXPECT_NEAR(bpmForTicksPerRow(45, 8), 114.8438, 1e-4);
}

TEST(TempoMap, SegmentsCountFromRowZero) {
  TempoMap map;
  map.add(8, 20);  // added out of order on purpose
  map.add(0, 10);
  const struct {
    int64_t row;
    int64_t tick;
  } cases[] = {{0, 0}, {1, 10}, {8, 80}, {9, 100}, {12, 160}, {-2, -20}};
  for (const auto& c : cases) EXPECT_EQ(map.tickAt(c.row), c.tick) << c.row;
}

// Segments added in any order make the map they make in row order, a new one
// landing before, between or after the others.
TEST(TempoMap, AnyOrderOfSegmentsGivesOneMap) {
  const int64_t segments[][2] = {{-6, 3}, {0, 10}, {8, 20}, {12, 7}, {40, 1}};
  TempoMap inOrder;
  for (const auto& s : segments) inOrder.add(s[0], s[1]);
  const int orders[][5] = {{4, 3, 2, 1, 0}, {2, 0, 4, 1, 3}, {1, 3, 0, 4, 2}};
  for (const auto& order : orders) {
    TempoMap map;
    for (const int i : order) map.add(segments[i][0], segments[i][1]);
    for (int64_t row = -10; row <= 50; ++row) {
      EXPECT_EQ(map.tickAt(row), inOrder.tickAt(row)) << row;
      EXPECT_EQ(map.rowAt(inOrder.tickAt(row)), row) << row;
    }
  }
}

TEST(TempoMap, FirstSegmentLaterThanRowZeroStillStartsAtTickZero) {
  TempoMap map;
  map.add(4, 5);
  EXPECT_EQ(map.tickAt(0), 0);
  EXPECT_EQ(map.tickAt(4), 20);
  EXPECT_EQ(map.tickAt(-1), -5);
}

}  // namespace
}  // namespace tickwave
