// Integrated loudness by K-weighting and two gates.
#include "tools/loudness.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/engine_block.h"

namespace tickwave {

namespace {

// 100 ms in frames, rounded as libebur128 rounds it.
constexpr int32_t segmentFrames = (sampleRate + 5) / 10;
constexpr int blockSegments = 4;  // 400 ms

// K-weighting's stage 1, a high shelf of +4 dB above about 1.7 kHz (the head's
// effect), by the analogue prototype behind BS.1770's 48 kHz coefficients,
// bilinear-transformed to the sample rate as libebur128 does.
Loudness::Biquad makeShelf() {
  const double f0 = 1681.974450955533;
  const double gainDb = 3.999843853973347;
  const double q = 0.7071752369554196;
  const double k = std::tan(std::numbers::pi * f0 / sampleRate);
  const double vh = std::pow(10.0, gainDb / 20);
  const double vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1 + k / q + k * k;
  return {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
          2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

// Stage 2, the RLB high-pass at about 38 Hz.
Loudness::Biquad makeHighPass() {
  const double f0 = 38.13547087602444;
  const double q = 0.5003270373238773;
  const double k = std::tan(std::numbers::pi * f0 / sampleRate);
  const double a0 = 1 + k / q + k * k;
  return {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

double loudnessOf(double energy) {
  return 10 * std::log10(energy) - 0.691;
}

// Filter memory this small is let go to zero, so that a silence never decays
// into slow subnormal numbers; its energy (below 1e-40) lies far under any gate.
constexpr double negligible = 1e-20;

void flushTiny(double& value) {
  if (std::fabs(value) < negligible) value = 0;
}

}  // namespace

Loudness::Loudness() : shelf_(makeShelf()), highPass_(makeHighPass()) {}

double Loudness::step(const Biquad& f, State& s, double x) {
  // y' last: its product and one subtraction are all that waits for the
  // previous sample.
  const double y = f.b0 * x + f.b1 * s.x1 + f.b2 * s.x2 - f.a2 * s.y2 - f.a1 * s.y1;
  s.x2 = s.x1;
  s.x1 = x;
  s.y2 = s.y1;
  s.y1 = y;
  return y;
}

double Loudness::weighSquares(const int16_t* samples, int32_t frames) {
  // The filters' memory in locals, so that it stays in registers.
  const Biquad shelf = shelf_;
  const Biquad highPass = highPass_;
  std::array<State, 2> shelfState = shelfState_;
  std::array<State, 2> highPassState = highPassState_;
  std::array<double, 2> energy{};  // by side: two chains of additions side by side
  for (int32_t i = 0; i < frames; ++i)
    for (int side = 0; side < 2; ++side) {
      const double x = samples[2 * i + side] / 32'768.0;
      const double y = step(highPass, highPassState[side], step(shelf, shelfState[side], x));
      energy[side] += y * y;
    }
  shelfState_ = shelfState;
  highPassState_ = highPassState;
  return energy[0] + energy[1];
}

void Loudness::add(const int16_t* samples, int32_t frames) {
  for (int32_t done = 0; done < frames;) {
    const int32_t n = std::min(frames - done, segmentFrames - segmentFrames_);
    segmentEnergy_ += weighSquares(samples + 2 * done, n);
    done += n;
    segmentFrames_ += n;
    if (segmentFrames_ < segmentFrames) continue;
    segments_.push_back(segmentEnergy_);
    segmentEnergy_ = 0;
    segmentFrames_ = 0;
  }
  for (auto* states : {&shelfState_, &highPassState_})
    for (State& s : *states)
      for (double* v : {&s.x1, &s.x2, &s.y1, &s.y2}) flushTiny(*v);
}

double Loudness::integratedLufs() const {
  // Mean square of both sides summed, over each 400 ms block above −70 LUFS.
  const double absoluteGate = std::pow(10.0, (-70 + 0.691) / 10);
  std::vector<double> blocks;
  for (size_t first = 0; first + blockSegments <= segments_.size(); ++first) {
    double sum = 0;
    for (int j = 0; j < blockSegments; ++j) sum += segments_[first + j];
    const double energy = sum / (blockSegments * segmentFrames);
    if (energy >= absoluteGate) blocks.push_back(energy);
  }
  if (blocks.empty()) return -HUGE_VAL;
  double sum = 0;
  for (const double energy : blocks) sum += energy;
  const double relativeGate = sum / static_cast<double>(blocks.size()) / 10;  // −10 LU
  double gatedSum = 0;
  size_t gated = 0;
  for (const double energy : blocks) {
    if (energy < relativeGate) continue;
    gatedSum += energy;
    ++gated;
  }
  if (gated == 0) return -HUGE_VAL;
  return loudnessOf(gatedSum / static_cast<double>(gated));
}

}  // namespace tickwave
