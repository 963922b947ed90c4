// Second-order recursive filter section, low-pass or high-pass.
#pragma once

#include <cstdint>
#include <limits>

#include "synth/engine_block.h"
#include "synth/flush_denormal.h"
#include "synth/numbers.h"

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
  // (NaN: none), so a section retuned to the same frequency keeps them.
  float designedFrequency = std::numeric_limits<float>::quiet_NaN();
  float designedDamping = std::numeric_limits<float>::quiet_NaN();
  uint8_t designedLowPass = 0;

  // Stores the frequency and recomputes the coefficients; the state stays.
  void setFrequency(float hz);
  float processSample(float x);
  // True when all four state values are 0: a silent input then gives exactly 0
  // out and leaves the state at 0, so the step can be skipped.
  bool atRest() const { return x1 == 0 && x2 == 0 && y1 == 0 && y2 == 0; }
  // Zeroes state and coefficients, then recomputes them from the stored frequency.
  void clear();
};

// Several sections side by side, one per lane, so their feedback loops overlap:
// each lane steps exactly as Biquad::processSample does for its own section.
// Unused lanes keep zero coefficients and state and give 0.
template <int Lanes>
struct BiquadLanes {
  double b0[Lanes] = {};
  double b1[Lanes] = {};
  double b2[Lanes] = {};
  double a1[Lanes] = {};
  double a2[Lanes] = {};
  float x1[Lanes] = {};
  float x2[Lanes] = {};
  float y1[Lanes] = {};
  float y2[Lanes] = {};

  void load(int lane, const Biquad& s) {
    b0[lane] = s.b0;
    b1[lane] = s.b1;
    b2[lane] = s.b2;
    a1[lane] = s.a1;
    a2[lane] = s.a2;
    x1[lane] = s.x1;
    x2[lane] = s.x2;
    y1[lane] = s.y1;
    y2[lane] = s.y2;
  }

  // Hands the lane's state back to its section.
  void store(int lane, Biquad& s) const {
    s.x1 = x1[lane];
    s.x2 = x2[lane];
    s.y1 = y1[lane];
    s.y2 = y2[lane];
  }

  // One sample for every lane: x[k] in, y[k] out (not flushed).
  void step(const float* x, float* y) {
    for (int k = 0; k < Lanes; ++k) {
      const float s = toSingle(b0[k] * x[k] + b1[k] * x1[k] + b2[k] * x2[k]);
      y[k] = toSingle(s - (a1[k] * y1[k] + a2[k] * y2[k]));
      y2[k] = flushDenormal(y1[k]);
      y1[k] = flushDenormal(y[k]);
      x2[k] = flushDenormal(x1[k]);
      x1[k] = flushDenormal(x[k]);
    }
  }

  // A block for every lane: in[j][k] is lane k's input at frame j.
  void run(const float (*in)[Lanes], float (*out)[Lanes]) {
    for (int j = 0; j < blockFrames; ++j) step(in[j], out[j]);
  }
};

}  // namespace tickwave
