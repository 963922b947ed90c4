// The true peak of a stereo 16-bit signal: the largest magnitude of the signal
// oversampled 4x (ITU-R BS.1770 Annex 2), by the same interpolator as
// libebur128's: a 49-tap Hann-windowed sinc in 4 phases of at most 13 taps.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tickwave {

class TruePeak {
 public:
  // Interleaved left/right samples, in order. Skips every stretch whose
  // interpolated values cannot exceed the peak found so far, which gives the
  // same peak as evaluating everywhere (truePeakEverywhere).
  void add(const int16_t* samples, int32_t frames);
  // In sample units (full scale 32,768); never below the sample peak.
  double peak() const { return peak_; }

  static constexpr int phases = 4;
  static constexpr int taps = 13;  // per phase: 49 taps spread over 4 phases
  // Coefficient t of phase p weighs the sample t samples before the newest.
  using Filter = std::array<std::array<double, taps>, phases>;
  static const Filter& filter();

 private:
  // The samples of one side before those being added: the filter's memory.
  using History = std::array<double, taps - 1>;
  void addSide(const int16_t* samples, int32_t frames, int side);

  std::array<History, 2> history_{};
  std::vector<double> side_;  // one side's history and new samples, reused
  double peak_ = 0;
};

// The plain form: every interpolated value of both sides evaluated; the signal
// starts from silence as in TruePeak.
double truePeakEverywhere(const std::vector<int16_t>& interleaved);

}  // namespace tickwave
