// Second-order recursive filter section, low-pass or high-pass: its design and
// state (its fast form, sections side by side, is in biquad_lanes.h).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/engine_block.h"
#include "core/engine_limits.h"
#include "core/flush_denormal.h"
#include "core/numbers.h"

namespace tickwave {

struct Biquad {
  float damping = 1.4f;  // r: smaller gives a sharper resonance at the cut-off
  float frequency = 0;   // Hz, as last passed to setFrequency
  uint8_t lowPass = 1;   // nonzero: low-pass formulas; zero: high-pass
  float b0 = 0;
  float b1 = 0;
  float b2 = 0;
  float a1 = 0;  // subtracted
  float a2 = 0;  // subtracted
  float x1 = 0;
  float x2 = 0;
  float y1 = 0;
  float y2 = 0;
  // The frequency, damping and type the coefficients were last designed for
  // (NaN: none), for the design memo.
  float designedFrequency = std::numeric_limits<float>::quiet_NaN();
  float designedDamping = std::numeric_limits<float>::quiet_NaN();
  uint8_t designedLowPass = 0;

  // Stores the frequency and designs the coefficients for it (through the
  // design memo); the state stays.
  void setFrequency(float hz);
  // The design of both engines (designBiquad, core/biquad_design.h), noted
  // for the design memo.
  void design(float hz);
  // Shortcut, the design memo: the coefficients depend only on the frequency,
  // the damping and the type, so a section retuned to the frequency, damping
  // and type of its last design keeps its coefficients (voice filters are
  // retuned every block, mostly to the same frequency). A NaN never matches.
  bool designMemoHolds(float hz) const {
    return hz == designedFrequency && damping == designedDamping && lowPass == designedLowPass;
  }
  // True when all four state values are 0: a silent input then gives exactly 0
  // out and leaves the state at 0, so the step can be skipped.
  bool atRest() const { return x1 == 0 && x2 == 0 && y1 == 0 && y2 == 0; }
  // Zeroes state and coefficients, then recomputes them from the stored frequency.
  void clear();
};

}  // namespace tickwave
