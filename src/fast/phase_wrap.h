// The oscillator's two wraps, fmod(phase, 1) + 2 and fmod(x, 655,360), as
// shortcuts: a subtraction where one is exact, fmod's own formula elsewhere.
// Their plain forms are reference::wrapPhase and reference::wrapModulator;
// PhaseWrapShortcut.* holds them equal.
#pragma once

#include <cmath>

#include "core/numbers.h"
#include "core/sine_table.h"

namespace tickwave {

// fmod(phase, 1) + 2, rounded to single precision. fmod(x, 1) is exactly
// x - trunc(x) for every float x (up to the sign of a zero result, which the
// added 2 removes), so the result is x + (2 - trunc(x)) rounded once: for a
// phase in 2..4, the phase itself or the phase less one, both exact.
inline float wrapPhaseShortcut(float phase) {
  if (phase >= 2 && phase < 3) return phase;
  if (phase >= 3 && phase < 4) return phase - 1;
  const double x = phase;
  return toSingle(x - std::trunc(x) + 2);
}

// fmod(x, 655,360) for the modulator phase: below one period it is x, below two
// it is x less one period, exactly (the operands are within a factor of two).
inline float wrapModulatorShortcut(float x) {
  constexpr float period = sinePeriod;
  if (x >= 0 && x < period) return x;
  if (x >= period && x < 2 * period) return x - period;
  return toSingle(std::fmod(static_cast<double>(x), period));
}

}  // namespace tickwave
