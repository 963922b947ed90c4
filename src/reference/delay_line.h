// Circular delay unit: the channel echo, the reverb's damped combs and allpasses.
#pragma once

#include <cstdint>
#include <vector>

#include "core/engine_limits.h"

namespace tickwave::reference {

struct DelayLine {
  float feedback = 0;
  float filterStore = 0;    // memory of the comb's one-pole damping filter
  float dampNew = 0;        // weight of the sample just read
  float dampOld = 1.0f;     // weight of the previous filterStore
  int32_t length = 10'000;  // samples; 0 behaves like 1
  int32_t position = 0;     // read and write index

  // Five seconds at 44,100 Hz, all 0: every line has room for the longest echo
  // (the parameters hold the echo lengths to it).
  static constexpr int32_t capacity = echoCapacity;
  std::vector<float> buffer = std::vector<float>(capacity, 0.0f);

  // Positions and buffer contents stay.
  void setLength(int32_t samples) { length = samples; }
  // Up by one; to 0 at the length or beyond (a position past a shortened length
  // is used once more).
  void advance();
  float combStep(float in);
  float allpassStep(float in);
};

}  // namespace tickwave::reference
