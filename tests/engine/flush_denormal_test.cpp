// flushDenormal: what it does to small values, and that it leaves alone what it
// has flushed once (the filter lanes rely on that).
#include "core/flush_denormal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tickwave {
namespace {

uint32_t bits(float v) {
  return std::bit_cast<uint32_t>(v);
}

TEST(FlushDenormal, SnapsSmallValuesOntoTheNormalGrid) {
  struct Case {
    float in;
    float out;
  };
  const float smallest = std::numeric_limits<float>::min();  // 2^-126
  const Case cases[] = {
      {0x1p-149f, 0.0f},                   // smallest subnormal
      {0x1p-127f, 0.0f},                   // half the grid step: ties to even, 0
      {0x1.8p-127f, smallest},             // over half: up to the grid
      {-0x1.8p-127f, -smallest},           //
      {-0.0f, 0.0f},                       // -0 comes out +0
      {smallest, smallest},                //
      {0x1p-64f, 0x1p-64f},                // far above the grid: unchanged
      {0x1.fffffep-80f, 0x1.fffffep-80f},  //
      {1.0f, 1.0f},                        //
      {-3.5e30f, -3.5e30f},                //
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bits(flushDenormal(c.in)), bits(c.out)) << c.in;
  }
  EXPECT_EQ(flushDenormal(std::numeric_limits<float>::infinity()),
            std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(flushDenormal(std::numeric_limits<float>::quiet_NaN())));
}

// Flushing twice is flushing once: every float of magnitude 2^-110 to 2^-70,
// where the snapping rounds, and a sweep of every 251st bit pattern elsewhere.
TEST(FlushDenormal, FlushingAFlushedValueChangesNothing) {
  const auto check = [](uint32_t pattern) {
    const float once = flushDenormal(std::bit_cast<float>(pattern));
    if (std::isnan(once)) return true;
    return bits(flushDenormal(once)) == bits(once);
  };
  const uint32_t low = bits(0x1p-110f);
  const uint32_t high = bits(0x1p-70f);
  uint64_t failures = 0;
  for (uint32_t p = low; p < high; ++p) {
    failures += check(p) ? 0 : 1;
    failures += check(p | 0x8000'0000u) ? 0 : 1;
  }
  for (uint64_t p = 0; p <= 0xffff'ffffu; p += 251)
    failures += check(static_cast<uint32_t>(p)) ? 0 : 1;
  EXPECT_EQ(failures, 0u);
}

}  // namespace
}  // namespace tickwave
