// Circular delay unit with feedback and a one-pole damping filter.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/engine_limits.h"
#include "core/flush_denormal.h"
#include "core/numbers.h"

namespace tickwave {

// Capacity is the buffer size in samples. The channel echo needs the full five
// seconds; the reverb's lines never exceed 1,616 samples and are sized to that.
//
// The buffer starts silent up to the longest length the line has had; the rest
// is cleared only when a longer length is first set, so an echo that is never
// long never touches (and never makes resident) the memory it does not use.
template <int32_t Capacity>
struct DelayLine {
  float feedback = 0;
  float filterStore = 0;  // memory of the comb's damping filter
  float dampNew = 0;      // weight of the sample just read
  float dampOld = 1.0f;   // weight of the previous filterStore
  int32_t length = 0;
  int32_t position = 0;  // read and write index
  int32_t cleared = 0;   // buffer[0 .. cleared) holds written or zeroed samples
  // Zeros written in a row since the length last changed, counted by the
  // channel echo: once it reaches the length, the whole line is silent.
  int32_t quietWrites = 0;
  std::array<float, Capacity> buffer;

  static constexpr int32_t capacity = Capacity;

  DelayLine() { setLength(10'000 < Capacity ? 10'000 : Capacity); }

  // A length of 0 behaves like 1 (every sample reads and rewrites buffer[0]).
  // The position is left alone: one past a shortened length is used once more.
  void setLength(int32_t samples) {
    if (samples != length) quietWrites = 0;
    length = samples;
    const int32_t used = samples > 1 ? samples : 1;
    if (used > cleared) {
      std::fill(buffer.begin() + cleared, buffer.begin() + used, 0.0f);
      cleared = used;
    }
  }

  void advance() {
    ++position;
    if (position >= length) position = 0;
  }

  // As steps calls of advance (steps >= 1). A length of 0 wraps like 1; a
  // position at or past the length wraps to 0 on the first step.
  void advanceBy(int32_t steps) {
    const int32_t wrap = length > 1 ? length : 1;
    position = position >= wrap ? (steps - 1) % wrap : (position + steps) % wrap;
  }
};

}  // namespace tickwave
