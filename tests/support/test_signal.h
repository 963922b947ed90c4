// Seeded test signals for the block kernels: noise at several levels with the
// values that need care mixed in (signed zeros, subnormals, infinities, NaN).
#pragma once

#include <bit>
#include <cstdint>
#include <limits>

namespace tickwave::testing {

// A float's bits, with every NaN as one: two forms of a kernel must give the
// same bits for every other value, and a NaN where the other gives a NaN (which
// NaN comes out where two meet depends on operand order, and no output reads
// it: the converter turns every NaN into silence).
inline uint32_t floatBits(float x) {
  return x != x ? 0x7fc00000u : std::bit_cast<uint32_t>(x);
}

class TestSignal {
 public:
  explicit TestSignal(uint32_t seed) : state_(seed) {}

  // Uniform in [-scale, scale).
  float uniform(float scale) {
    state_ = state_ * 1'664'525u + 1'013'904'223u;
    return (static_cast<float>(state_ >> 8) / 8'388'608.0f - 1.0f) * scale;
  }

  // Mostly noise of the given scale; one value in sixteen is a special one.
  float next(float scale) {
    const float v = uniform(scale);
    state_ = state_ * 1'664'525u + 1'013'904'223u;
    if ((state_ >> 28) != 0) return v;
    constexpr float specials[] = {0.0f,
                                  -0.0f,
                                  0x1p-140f,
                                  -0x1p-127f,
                                  0x1p-110f,
                                  1e30f,
                                  -3e38f,
                                  std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(),
                                  std::numeric_limits<float>::quiet_NaN()};
    return specials[(state_ >> 16) % (sizeof specials / sizeof specials[0])];
  }

 private:
  uint32_t state_;
};

}  // namespace tickwave::testing
