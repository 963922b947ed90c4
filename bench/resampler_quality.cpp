// Measures the plugin's resampler from 44,100 Hz to each host rate: the pass band (gain of
// sine tones), the aliasing of a 15 kHz tone, and the delay reported to hosts.
// Usage: tickwave_resampler_quality
#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <vector>

#include "plugin/resampled_output.h"

namespace tickwave {
namespace {

constexpr int fftSize = 1 << 16;

// In-place radix-2 transform.
void fft(std::vector<std::complex<double>>& x) {
  const size_t n = x.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w =
        std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> u = x[i + k];
        const std::complex<double> v = x[i + k + len / 2] * wk;
        x[i + k] = u + v;
        x[i + k + len / 2] = u - v;
        wk *= w;
      }
    }
  }
}

// A sine of amplitude 0.5 at 44,100 Hz through the plugin's converter.
std::vector<float> resampledSine(double frequency, double hostRate) {
  const double ratio = hostRate / 44'100.0;
  const int inputFrames = static_cast<int>(fftSize / ratio) + 20'000;
  std::vector<float> input(static_cast<size_t>(inputFrames));
  for (int i = 0; i < inputFrames; ++i) {
    input[static_cast<size_t>(i)] =
        static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * frequency * i / 44'100.0));
  }
  std::vector<float> output(static_cast<size_t>(inputFrames * ratio) + 64);
  SRC_DATA data{};
  data.data_in = input.data();
  data.data_out = output.data();
  data.input_frames = inputFrames;
  data.output_frames = static_cast<long>(output.size());
  data.src_ratio = ratio;
  data.end_of_input = 1;
  src_simple(&data, resamplerType(), 1);
  output.resize(static_cast<size_t>(data.output_frames_gen));
  return output;
}

struct Spectrum {
  double toneDb;      // the tone's level, dB relative to its input level
  double spuriousDb;  // the strongest other component, dB relative to the input tone
  double spuriousHz;
};

// Blackman-Harris window over fftSize frames from the middle of the output. The
// tone's level is the windowed transform at its exact frequency (no loss between
// bins); another component's level is its peak bin, bins within 40 of the tone
// (the window's skirt) being the tone's.
Spectrum analyse(const std::vector<float>& signal, double frequency, double hostRate) {
  const size_t start = (signal.size() - fftSize) / 2;
  std::vector<std::complex<double>> x(fftSize);
  double windowSum = 0;
  std::complex<double> atTone = 0;  // the windowed transform at the tone's own frequency
  for (int i = 0; i < fftSize; ++i) {
    const double t = 2 * std::numbers::pi * i / (fftSize - 1);
    const double w =
        0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
    windowSum += w;
    x[static_cast<size_t>(i)] = w * signal[start + static_cast<size_t>(i)];
    atTone += x[static_cast<size_t>(i)] *
              std::polar(1.0, -2 * std::numbers::pi * frequency * i / hostRate);
  }
  fft(x);
  const double reference = 0.5 * windowSum / 2;  // the input sine's peak bin
  const auto toneBin = static_cast<int>(std::lround(frequency / hostRate * fftSize));
  double spurious = 0;
  int spuriousBin = 0;
  for (int k = 1; k < fftSize / 2; ++k) {
    const double level = std::abs(x[static_cast<size_t>(k)]);
    if (std::abs(k - toneBin) > 40 && level > spurious) {
      spurious = level;
      spuriousBin = k;
    }
  }
  const auto db = [reference](double level) {
    return 20 * std::log10(std::max(level, 1e-300) / reference);
  };
  return {db(std::abs(atTone)), db(spurious), spuriousBin * hostRate / fftSize};
}

}  // namespace
}  // namespace tickwave

int main() {
  using namespace tickwave;
  std::printf("converter: %s\n\n", src_get_name(resamplerType()));
  for (const double rate : {48'000.0, 88'200.0, 96'000.0, 192'000.0, 22'050.0, 32'000.0}) {
    PluginEngine engine;
    ResampledOutput output(engine);
    output.setHostRate(rate);
    std::printf(
        "44,100 Hz to %.0f Hz: reads the engine up to %.1f frames ahead; messages wait %lld engine "
        "frames, latency %u host frames\n",
        rate, measureReadAhead(rate), static_cast<long long>(output.lead()), output.latency());
    std::printf("  pass band (gain of a tone):");
    for (const double f :
         {100.0, 1'000.0, 5'000.0, 10'000.0, 15'000.0, 18'000.0, 19'000.0, 19'800.0, 20'500.0}) {
      if (f >= std::min(rate, 44'100.0) / 2) continue;
      std::printf(" %.0f Hz %+.4f dB;", f, analyse(resampledSine(f, rate), f, rate).toneDb);
    }
    const Spectrum s = analyse(resampledSine(15'000, rate), 15'000, rate);
    if (15'000 < rate / 2) {
      std::printf("\n  15 kHz tone: %+.4f dB, strongest other component %.1f dB at %.0f Hz\n\n",
                  s.toneDb, s.spuriousDb, s.spuriousHz);
    } else {
      // Above the host's Nyquist frequency the transform at 15 kHz is the one at
      // its alias, rate - 15 kHz.
      std::printf(
          "\n  15 kHz tone, above the host's Nyquist frequency: its alias at %.0f Hz %.1f dB, "
          "strongest component %.1f dB at %.0f Hz\n\n",
          rate - 15'000, s.toneDb, s.spuriousDb, s.spuriousHz);
    }
  }
  return 0;
}
