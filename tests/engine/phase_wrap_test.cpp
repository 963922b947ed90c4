// The oscillator's wrap shortcuts against their plain fmod forms (floatBits
// takes every NaN as one).
#include "fast/phase_wrap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "reference/oscillator.h"
#include "support/test_signal.h"

namespace tickwave {
namespace {

using testing::floatBits;

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Every edge of the two subtraction ranges (2, 3 and 4, and just below each),
// the phases of a backward step (1..2) and of a note's start (0..1), signed
// zeros, negative, huge, subnormal and non-finite phases.
TEST(PhaseWrapShortcut, EqualsFmodPlusTwo) {
  const float below2 = std::nextafter(2.0f, 0.0f);
  const float below3 = std::nextafter(3.0f, 0.0f);
  const float below4 = std::nextafter(4.0f, 0.0f);
  const float phases[] = {2,       2.5f,   below3, 3,    3.25f, below4,  4,
                          4.5f,    below2, 1,      1.5f, 0.25f, 0,       -0.0f,
                          -0.4f,   -1,     -2.75f, 7.3f, 1e10f, 0x1p24f, 1e-40f,
                          -1e-40f, inf,    -inf,   nan,  -nan,  5,       below4 - 1};
  for (float phase : phases) {
    EXPECT_EQ(floatBits(wrapPhaseShortcut(phase)), floatBits(reference::wrapPhase(phase))) << phase;
  }
}

// The modulator's edges: one and two periods and just below each, a signed
// zero, negative, huge and non-finite phases.
TEST(PhaseWrapShortcut, ModulatorEqualsFmodOfOnePeriod) {
  constexpr float period = 655'360;
  const float modulators[] = {0,
                              -0.0f,
                              1'234.5f,
                              std::nextafter(period, 0.0f),
                              period,
                              period + 0.5f,
                              std::nextafter(2 * period, 0.0f),
                              2 * period,
                              3.5f * period,
                              -1,
                              -period,
                              1e12f,
                              1e-40f,
                              inf,
                              -inf,
                              nan};
  for (float x : modulators) {
    EXPECT_EQ(floatBits(wrapModulatorShortcut(x)), floatBits(reference::wrapModulator(x))) << x;
  }
}

}  // namespace
}  // namespace tickwave
