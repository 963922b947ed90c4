// The editor's spectrum against signals of known spectrum: a sine's peak at its frequency and
// level, a saw's harmonics falling 6 dB an octave, silence at the floor; the FFT against the
// plain sum it computes fast.
#include "plugin/spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

namespace tickwave {
namespace {

constexpr double pi = std::numbers::pi;

std::vector<float> sine(double hz, double amplitude, double rate) {
  std::vector<float> frames(spectrumPoints);
  for (size_t i = 0; i < frames.size(); ++i) {
    frames[i] =
        static_cast<float>(amplitude * std::sin(2 * pi * hz * static_cast<double>(i) / rate + 0.3));
  }
  return frames;
}

// X[k] = Σ x[n] e^(−2πikn/N), term by term.
std::vector<std::complex<double>> plainDft(const std::vector<std::complex<double>>& x) {
  const size_t n = x.size();
  std::vector<std::complex<double>> out(n);
  for (size_t k = 0; k < n; ++k) {
    for (size_t i = 0; i < n; ++i) {
      out[k] +=
          x[i] * std::polar(1.0, -2 * pi * static_cast<double>(k * i % n) / static_cast<double>(n));
    }
  }
  return out;
}

TEST(EditorPictures, FftIsThePlainDft) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> value(-1, 1);
  for (const size_t n : {1u, 2u, 8u, 256u, 2'048u}) {
    SCOPED_TRACE(n);
    std::vector<std::complex<double>> x(n);
    for (auto& v : x) v = {value(random), value(random)};
    const auto expected = plainDft(x);
    fft(x);
    for (size_t k = 0; k < n; ++k) {
      ASSERT_NEAR(x[k].real(), expected[k].real(), 1e-9) << "bin " << k;
      ASSERT_NEAR(x[k].imag(), expected[k].imag(), 1e-9) << "bin " << k;
    }
  }
}

// A sine's loudest bin lies within one bin of its frequency and reads its level within 0.5 dB
// (on a bin, and a quarter bin off, where the window's scalloping costs 0.35 dB); the band that
// holds its frequency is the loudest band, at the same level.
TEST(EditorPictures, SpectrumShowsASineAtItsFrequencyAndLevel) {
  struct Case {
    double rate;
    double bins;  // the sine's frequency in bins (rate / 2,048 Hz)
    double amplitude;
  };
  const Case cases[] = {
      {44'100, 10, 1},       {44'100, 100.25, 0.5}, {48'000, 23, 0.1},
      {48'000, 511.75, 0.9}, {96'000, 4, 0.01},     {22'050, 900.25, 0.25},
  };
  for (const Case& c : cases) {
    const double binHz = c.rate / spectrumPoints;
    const double hz = c.bins * binHz;
    SCOPED_TRACE(testing::Message()
                 << hz << " Hz at " << c.rate << " Hz, amplitude " << c.amplitude);
    const std::vector<double> bins = spectrumDb(sine(hz, c.amplitude, c.rate));
    ASSERT_EQ(bins.size(), spectrumPoints / 2 + 1);
    const auto loudest = std::max_element(bins.begin(), bins.end());
    EXPECT_NEAR(static_cast<double>(loudest - bins.begin()), c.bins, 1.0);
    EXPECT_NEAR(*loudest, 20 * std::log10(c.amplitude), 0.5);

    constexpr int count = 120;
    const std::vector<double> bands = spectrumBands(bins, c.rate, count);
    const auto band = static_cast<size_t>(std::log(hz / spectrumLowHz) /
                                          std::log(spectrumHighHz / spectrumLowHz) * count);
    const auto loudestBand = std::max_element(bands.begin(), bands.end());
    EXPECT_NEAR(static_cast<double>(loudestBand - bands.begin()), static_cast<double>(band), 1.0);
    EXPECT_NEAR(*loudestBand, 20 * std::log10(c.amplitude), 0.5);
  }
}

// A band-limited saw, harmonic h of amplitude (2/π)/h: its harmonics an octave apart read
// 20 log10 2 = 6.02 dB apart.
TEST(EditorPictures, SpectrumOfASawFallsSixDbAnOctave) {
  const double rate = 48'000;
  const double f0 = 8 * rate / spectrumPoints;  // on bin 8, every harmonic on a bin
  std::vector<float> frames(spectrumPoints);
  for (size_t i = 0; i < frames.size(); ++i) {
    double s = 0;
    for (int h = 1; h * f0 < rate / 2; ++h) {
      s += 2 / pi / h * std::sin(2 * pi * h * f0 * static_cast<double>(i) / rate);
    }
    frames[i] = static_cast<float>(s);
  }
  const std::vector<double> bins = spectrumDb(frames);
  EXPECT_NEAR(bins[8], 20 * std::log10(2 / pi), 0.1);
  for (size_t bin = 8; bin * 2 < spectrumPoints / 2; bin *= 2) {
    SCOPED_TRACE(bin);
    EXPECT_NEAR(bins[bin] - bins[2 * bin], 20 * std::log10(2.0), 0.1);
  }
}

TEST(EditorPictures, SpectrumOfSilenceReadsTheFloor) {
  const std::vector<float> silence(spectrumPoints, 0.0f);
  const std::vector<double> bins = spectrumDb(silence);
  EXPECT_TRUE(
      std::all_of(bins.begin(), bins.end(), [](double db) { return db == spectrumFloorDb; }));
  const std::vector<double> bands = spectrumBands(bins, 44'100, 100);
  EXPECT_TRUE(
      std::all_of(bands.begin(), bands.end(), [](double db) { return db == spectrumFloorDb; }));
}

// At 22,050 Hz the axis passes the Nyquist frequency (11,025 Hz): the bands above it read the
// floor even with a loud sine below it; every band of the axis below reads some bin.
TEST(EditorPictures, SpectrumBandsPastNyquistReadTheFloor) {
  const double rate = 22'050;
  const std::vector<double> bins = spectrumDb(sine(5'000, 1, rate));
  constexpr int count = 100;
  const std::vector<double> bands = spectrumBands(bins, rate, count);
  for (int b = 0; b < count; ++b) {
    const double low = spectrumLowHz * std::pow(spectrumHighHz / spectrumLowHz, double(b) / count);
    if (low >= rate / 2) {
      EXPECT_EQ(bands[static_cast<size_t>(b)], spectrumFloorDb) << "band " << b;
    }
  }
  EXPECT_GT(*std::max_element(bands.begin(), bands.end()), -1.0);
}

}  // namespace
}  // namespace tickwave
