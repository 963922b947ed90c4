// Integrated loudness (EBU R128, ITU-R BS.1770-4) of stereo 16-bit samples, the
// figures libebur128's EBUR128_MODE_I gives, at about a quarter of its cost:
// both sides K-weighted at once (a high shelf, then a high-pass), mean squares
// over 400 ms blocks every 100 ms, gated at -70 LUFS and then 10 LU below the
// mean of the blocks above that.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tickwave {

class Loudness {
 public:
  Loudness();
  // Interleaved left/right samples, in order.
  void add(const int16_t* samples, int32_t frames);
  // LUFS; -inf when no block passes the gates.
  double integratedLufs() const;

  struct Biquad {
    double b0, b1, b2, a1, a2;  // y = b0 x + b1 x' + b2 x'' − a1 y' − a2 y''
  };

 private:
  struct State {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  };
  static double step(const Biquad& filter, State& state, double x);
  // Σ of both sides' K-weighted squares (full scale 1) of frames within one 100 ms.
  double weighSquares(const int16_t* samples, int32_t frames);

  Biquad shelf_;
  Biquad highPass_;
  std::array<State, 2> shelfState_{};  // by side
  std::array<State, 2> highPassState_{};
  double segmentEnergy_ = 0;  // Σ of both sides' K-weighted squares, full scale 1
  int32_t segmentFrames_ = 0;
  std::vector<double> segments_;  // the energy of every complete 100 ms
};

}  // namespace tickwave
