// The true peak by a 4x polyphase interpolator, evaluated only where it can
// exceed the peak found so far.
#include "tools/true_peak.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace tickwave {

namespace {

constexpr int filterTaps = 49;
constexpr int phases = TruePeak::phases;
constexpr int taps = TruePeak::taps;

// libebur128 drops coefficients smaller than this (the sinc's zeros, which
// rounding leaves near 1e-17).
constexpr double negligible = 1e-6;

// Coefficient j of the 49-tap filter, centred on tap 24:
// sinc((j - 24) / 4) · Hann(j) = sin(π m / 4) / (π m / 4) · ½ (1 − cos(2π j / 48)).
double coefficient(int j) {
  const double m = j - (filterTaps - 1) / 2.0;
  double c = 1;
  if (std::fabs(m) > negligible) {
    const double x = m * std::numbers::pi / phases;
    c = std::sin(x) / x;
  }
  return c * 0.5 * (1 - std::cos(2 * std::numbers::pi * j / (filterTaps - 1)));
}

TruePeak::Filter makeFilter() {
  TruePeak::Filter filter{};
  for (int j = 0; j < filterTaps; ++j) {
    const double c = coefficient(j);
    if (std::fabs(c) > negligible) filter[j % phases][j / phases] = c;
  }
  return filter;
}

// The largest Σ_t |h_t| of a phase: no interpolated value exceeds it times the
// largest magnitude among the 13 samples it weighs. Raised by 1e-12, far above
// the rounding of 13-term sums (about 13 · 2^-53 relative), so that a computed
// value never exceeds the computed bound.
double makeGain() {
  double gain = 0;
  for (const auto& phase : TruePeak::filter()) {
    double sum = 0;
    for (const double c : phase) sum += std::fabs(c);
    gain = std::max(gain, sum);
  }
  return gain * (1 + 1e-12);
}

// The largest |interpolated value| of the 4 phases at sample n of x, which
// holds the 12 samples before it at x[n - 12] ... x[n - 1].
double interpolatedPeak(const double* x, int64_t n) {
  double peak = 0;
  for (const auto& phase : TruePeak::filter()) {
    double sum = 0;
    for (int t = 0; t < taps; ++t) sum += phase[t] * x[n - t];
    peak = std::max(peak, std::fabs(sum));
  }
  return peak;
}

// Frames per stretch whose bound is checked at once: short enough that loud
// stretches stay few, long enough that checking costs little beside them.
constexpr int64_t stretch = 16;

}  // namespace

const TruePeak::Filter& TruePeak::filter() {
  static const Filter filter = makeFilter();
  return filter;
}

void TruePeak::add(const int16_t* samples, int32_t frames) {
  int32_t samplePeak = 0;
  for (int32_t i = 0; i < 2 * frames; ++i)
    samplePeak = std::max(samplePeak, std::abs(int32_t{samples[i]}));
  peak_ = std::max(peak_, static_cast<double>(samplePeak));
  for (int side = 0; side < 2; ++side) addSide(samples, frames, side);
}

void TruePeak::addSide(const int16_t* samples, int32_t frames, int side) {
  static const double gain = makeGain();
  History& history = history_[side];
  side_.resize(history.size() + frames);
  std::copy(history.begin(), history.end(), side_.begin());
  for (int32_t i = 0; i < frames; ++i) side_[history.size() + i] = samples[2 * i + side];
  const double* x = side_.data();
  const auto end = static_cast<int64_t>(side_.size());
  for (int64_t first = taps - 1; first < end; first += stretch) {
    const int64_t last = std::min(end, first + stretch);
    double largest = 0;
    for (int64_t n = first - (taps - 1); n < last; ++n)
      largest = std::max(largest, std::fabs(x[n]));
    if (gain * largest <= peak_) continue;
    for (int64_t n = first; n < last; ++n) peak_ = std::max(peak_, interpolatedPeak(x, n));
  }
  std::copy(side_.end() - (taps - 1), side_.end(), history.begin());
}

double truePeakEverywhere(const std::vector<int16_t>& interleaved) {
  double peak = 0;
  const auto frames = static_cast<int64_t>(interleaved.size() / 2);
  for (int side = 0; side < 2; ++side) {
    std::vector<double> x(taps - 1, 0.0);
    for (int64_t i = 0; i < frames; ++i) x.push_back(interleaved[2 * i + side]);
    for (int64_t n = taps - 1; n < static_cast<int64_t>(x.size()); ++n) {
      peak = std::max(peak, std::fabs(x[n]));
      peak = std::max(peak, interpolatedPeak(x.data(), n));
    }
  }
  return peak;
}

}  // namespace tickwave
