/*
 * Turns output frames into dB levels: spectrumDb windows the frames and transforms them with fft,
 * and spectrumBands folds those bins onto the logarithmic bands. Neither keeps state, and
 * spectrumPoints fixes the bin count.
 */
#include "plugin/spectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace tickwave {

void fft(std::span<std::complex<double>> data) {
  const size_t n = data.size();
  for (size_t i = 1, j = 0; i < n; ++i) {  // j is i with its log2 n bits reversed
    size_t bit = n >> 1;
    // This adds one to the reversed counter: it clears the set high bits, then sets the first
    // clear one.
    for (; j & bit; bit >>= 1) j ^= bit;
    j |= bit;
    // Swapping only when i < j keeps each pair from being swapped back.
    if (i < j) std::swap(data[i], data[j]);
  }
  for (size_t half = 1; half < n; half <<= 1) {
    const double angle = -std::numbers::pi / static_cast<double>(half);
    for (size_t k = 0; k < half; ++k) {
      const std::complex<double> twiddle = std::polar(1.0, angle * static_cast<double>(k));
      for (size_t start = 0; start < n; start += 2 * half) {
        const std::complex<double> even = data[start + k];
        const std::complex<double> odd = twiddle * data[start + k + half];
        data[start + k] = even + odd;
        data[start + k + half] = even - odd;
      }
    }
  }
}

std::vector<double> spectrumDb(std::span<const float> frames) {
  const size_t n = spectrumPoints;
  std::vector<std::complex<double>> x(n);
  // Fewer than spectrumPoints frames leave the rest zero, and frames beyond it are ignored.
  for (size_t i = 0; i < n && i < frames.size(); ++i) {
    const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) /
                                               static_cast<double>(n));
    x[i] = window * static_cast<double>(frames[i]);
  }
  fft(x);
  constexpr double coherentGain = 0.5;
  std::vector<double> db(n / 2 + 1);
  for (size_t k = 0; k < db.size(); ++k) {
    // For example, a full-scale sine on a bin gives |X| = 2048 × 0.5 / 2 = 512, so the amplitude
    // is 2 × 512 / (2048 × 0.5) = 1, which is 0 dB.
    const double amplitude = 2 * std::abs(x[k]) / (static_cast<double>(n) * coherentGain);
    db[k] = amplitude > 0 ? std::max(20 * std::log10(amplitude), spectrumFloorDb) : spectrumFloorDb;
  }
  return db;
}

std::vector<double> spectrumBands(std::span<const double> binsDb, double sampleRate, int count) {
  const double binHz = sampleRate / static_cast<double>(spectrumPoints);
  const double nyquist = sampleRate / 2;
  const double span = spectrumHighHz / spectrumLowHz;
  std::vector<double> bands(static_cast<size_t>(count), spectrumFloorDb);
  for (int b = 0; b < count; ++b) {
    const double low = spectrumLowHz * std::pow(span, static_cast<double>(b) / count);
    const double high = spectrumLowHz * std::pow(span, static_cast<double>(b + 1) / count);
    // Bands wholly past Nyquist keep the floor, and every later band lies higher, so the loop
    // stops.
    if (low >= nyquist) break;
    const auto first = static_cast<size_t>(std::ceil(low / binHz));
    const auto last = std::min(static_cast<size_t>(std::ceil(high / binHz)), binsDb.size());
    double& band = bands[static_cast<size_t>(b)];
    if (first < last) {
      band = *std::max_element(binsDb.begin() + static_cast<std::ptrdiff_t>(first),
                               binsDb.begin() + static_cast<std::ptrdiff_t>(last));
    } else {
      // For example, with count 128 at 44,100 Hz, band 2 spans about 22.3 to 23.5 Hz. Both ends
      // ceil to 2, so first equals last, and its middle, 22.9 Hz, rounds to bin 1.
      const auto nearest = static_cast<size_t>(std::lround(std::sqrt(low * high) / binHz));
      band = binsDb[std::min(nearest, binsDb.size() - 1)];
    }
  }
  return bands;
}

}  // namespace tickwave
