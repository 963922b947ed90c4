// The credits marquee: a 60-character window onto the credits line, swinging in the title bar.
#pragma once

#include <array>
#include <cstdint>

namespace tickwave {

inline constexpr int marqueeLength = 60;  // characters shown
inline constexpr int creditsShown = 80;   // bytes of the credits line ever read
// A step is due once more than this many 10-microsecond units have passed.
inline constexpr int64_t marqueeInterval = 10'000;

class Marquee {
 public:
  // credits must hold at least creditsShown bytes.
  explicit Marquee(const unsigned char* credits) : credits_(credits) {}

  // Tick count (ms) × 100, modulo 2^32: time in units of 10 microseconds.
  static uint32_t stepTime(uint32_t tickCount) { return tickCount * 100u; }

  // Widened to 64 bits before the subtraction, so once the tick product wraps
  // past 2^32 no step is due until it exceeds lastStepTime again.
  bool due(uint32_t now) const {
    return static_cast<int64_t>(now) - static_cast<int64_t>(lastStepTime) > marqueeInterval;
  }

  // Takes the step: records the tick count, counts the step and fills titleText
  // with 60 characters and a terminating 0.
  void step(uint32_t tickCount);

  uint32_t marqueeStep = 0;
  uint32_t lastStepTime = 0;  // units of 10 microseconds
  std::array<char, 256> titleText{};

 private:
  const unsigned char* credits_;
};

}  // namespace tickwave
