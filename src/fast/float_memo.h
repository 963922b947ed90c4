// Remembered values of a costly function of one float.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace tickwave {

// Answers a repeated argument with the value computed for it before, bit for
// bit, instead of calling into the maths library again. The arguments that
// repeat are the engine's per-block sines and pitches: an LFO restarts at phase
// 0 with every note and steps through the same phases, and vibrato returns to
// the same pitches. Direct-mapped: an argument replaces whatever shared its
// slot. Each render thread keeps its own.
class FloatMemo {
 public:
  using Function = double (*)(float);

  explicit FloatMemo(Function compute) : function(compute) {
    keys.fill(std::bit_cast<uint32_t>(0.0f));
    values.fill(compute(0.0f));
  }

  double operator()(float x) {
    const uint32_t key = std::bit_cast<uint32_t>(x);
    const uint32_t slot = key * 2'654'435'761u >> (32 - slotBits);  // Fibonacci hashing
    if (keys[slot] != key) {
      keys[slot] = key;
      values[slot] = function(x);
    }
    return values[slot];
  }

 private:
  static constexpr int slotBits = 12;
  Function function;
  std::array<uint32_t, 1 << slotBits> keys;
  std::array<double, 1 << slotBits> values;
};

}  // namespace tickwave
