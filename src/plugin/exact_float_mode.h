// The floating-point control state the engine's exact output needs, set for the length of a
// scope and the caller's given back at its end.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace tickwave {

// Hosts often run their audio threads with flush-to-zero (FTZ) and
// denormals-are-zero (DAZ) on, and may change the rounding mode: the engine
// then reads its subnormal values as zero and its output is no longer the
// render's. On x86-64 (Linux and Windows alike, SSE does all float maths) this
// clears MXCSR's FTZ (bit 15) and DAZ (bit 6) and sets rounding to nearest
// (bits 13-14 = 0), keeping the exception masks and flags; the destructor
// writes the caller's MXCSR back. On AArch64 it clears FPCR's FZ (bit 24) and
// rounding mode (bits 22-23). Elsewhere it does nothing.
class ExactFloatMode {
 public:
  ExactFloatMode() : saved_(read()) { write(exact(saved_)); }
  ~ExactFloatMode() { write(saved_); }
  ExactFloatMode(const ExactFloatMode&) = delete;
  ExactFloatMode& operator=(const ExactFloatMode&) = delete;

#if defined(__x86_64__) || defined(_M_X64)
  static constexpr uint64_t flushToZero = 1u << 15;
  static constexpr uint64_t denormalsAreZero = 1u << 6;
  static constexpr uint64_t rounding = 3u << 13;
  static uint64_t read() {
    return _mm_getcsr();
  }
  static void write(uint64_t state) {
    _mm_setcsr(static_cast<unsigned>(state));
  }
#elif defined(__aarch64__)
  static constexpr uint64_t flushToZero = 1u << 24;
  static constexpr uint64_t denormalsAreZero = 0;  // FZ covers inputs as well
  static constexpr uint64_t rounding = 3u << 22;
  static uint64_t read() {
    uint64_t state;
    __asm__ volatile("mrs %0, fpcr" : "=r"(state));
    return state;
  }
  static void write(uint64_t state) {
    __asm__ volatile("msr fpcr, %0" : : "r"(state));
  }
#else
  static constexpr uint64_t flushToZero = 0;
  static constexpr uint64_t denormalsAreZero = 0;
  static constexpr uint64_t rounding = 0;
  static uint64_t read() {
    return 0;
  }
  static void write(uint64_t) {}
#endif

  // The state with the engine's mode: no flushing, round to nearest.
  static uint64_t exact(uint64_t state) {
    return state & ~(flushToZero | denormalsAreZero | rounding);
  }

 private:
  uint64_t saved_;
};

}  // namespace tickwave
