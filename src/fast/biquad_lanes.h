// The fast form of the second-order section: several sections side by side in
// vector lanes.
#pragma once

#include <cstring>

#include "core/flush_denormal.h"
#include "fast/biquad.h"
#include "fast/lane_vectors.h"

namespace tickwave {

// Several sections side by side, one per lane, so their feedback loops overlap:
// each lane steps exactly as the plain form, reference::Biquad::processSample,
// does for its own section.
// Unused lanes keep zero coefficients and state and give 0.
//
// The state is held widened to double, each value converted once. Every state
// value is already flushed, and flushing a flushed value changes nothing (true
// of every float), so a value moving from the first to the second place is not
// flushed again.
template <int Width>
struct BiquadLanes {
  using L = Lanes<Width>;
  using Floats = typename L::Floats;
  using Doubles = typename L::Doubles;
  Doubles b0 = {};
  Doubles b1 = {};
  Doubles b2 = {};
  Doubles a1 = {};
  Doubles a2 = {};
  Doubles x1 = {};
  Doubles x2 = {};
  Doubles y1 = {};
  Doubles y2 = {};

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

  // Hands the lane's state back to its section (each value a float widened).
  void store(int lane, Biquad& s) const {
    s.x1 = static_cast<float>(x1[lane]);
    s.x2 = static_cast<float>(x2[lane]);
    s.y1 = static_cast<float>(y1[lane]);
    s.y2 = static_cast<float>(y2[lane]);
  }

  // One sample for every lane: x[k] in, y[k] out (not flushed).
  void step(const float* xIn, float* yOut) {
    Floats x;
    std::memcpy(&x, xIn, sizeof x);
    Floats y;
    output(TICKWAVE_WIDEN(x, L), y);
    std::memcpy(yOut, &y, sizeof y);
    Doubles flushedY;
    Doubles flushedX;
    flushWidened(y, flushedY);
    flushWidened(x, flushedX);
    shift(flushedY, flushedX);
  }

  // One sample through first and then second, lane by lane, for an input that
  // is already flushed: as first.step and then second.step on its output, in
  // fewer steps. A flushed input is its own flushed state value, and first's
  // output flushed is first's state value and second's alike.
  static void stepSeries(BiquadLanes& first, BiquadLanes& second, const float* flushedIn,
                         float* yOut) {
    Floats x;
    std::memcpy(&x, flushedIn, sizeof x);
    const Doubles wideX = TICKWAVE_WIDEN(x, L);
    Floats between;
    first.output(wideX, between);
    Doubles flushedBetween;
    flushWidened(between, flushedBetween);
    first.shift(flushedBetween, wideX);
    Floats y;
    second.output(TICKWAVE_WIDEN(between, L), y);
    std::memcpy(yOut, &y, sizeof y);
    Doubles flushedY;
    flushWidened(y, flushedY);
    second.shift(flushedY, flushedBetween);
  }

 private:
  // The output for the widened input wideX, before the state moves on.
  // Written with explicit vectors and conversions: GCC 12 with AVX-512, left
  // to vectorise the lanes itself, dropped a rounding to single precision in a
  // variant of this loop.
  void output(const Doubles& wideX, Floats& y) const {
    // (b0 x + b1 x1) + b2 x2 and a1 y1 + a2 y2, every product one of floats.
    Doubles sum = b0 * wideX;
    exactProductSum(b1, x1, sum, sum);
    exactProductSum(b2, x2, sum, sum);
    const Floats s = TICKWAVE_NARROW(sum, L);
    Doubles feedback = a2 * y2;
    exactProductSum(a1, y1, feedback, feedback);
    y = TICKWAVE_NARROW(TICKWAVE_WIDEN(s, L) - feedback, L);
  }

  // Moves the state on by one sample, given the output and input flushed and
  // widened.
  void shift(const Doubles& flushedY, const Doubles& flushedX) {
    y2 = y1;
    y1 = flushedY;
    x2 = x1;
    x1 = flushedX;
  }

  // v flushed in every lane, widened into out (references: no vector crosses
  // a call by value).
  static void flushWidened(const Floats& v, Doubles& out) {
    Floats f = v;
    flushDenormalLanes(f);
    out = TICKWAVE_WIDEN(f, L);
  }
};

}  // namespace tickwave
