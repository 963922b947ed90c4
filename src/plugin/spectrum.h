// The editor's spectrum of the output: the newest 2,048 frames through a Hann window and a
// radix-2 FFT, each bin in dB re full scale, gathered into bands on a logarithmic frequency axis
// from 20 Hz to 20 kHz at the host's sample rate.
#pragma once

#include <complex>
#include <cstddef>
#include <span>
#include <vector>

namespace tickwave {

constexpr size_t spectrumPoints = 2'048;
// The lowest level shown, in dB re full scale: silence and everything quieter reads this.
constexpr double spectrumFloorDb = -100;
constexpr double spectrumLowHz = 20;
constexpr double spectrumHighHz = 20'000;

// In place, X[k] = Σ x[n] e^(−2πikn/N) for k = 0 … N − 1; N = data.size(), a power of two.
// Radix 2, decimation in time: the bit-reversed order, then log2 N passes of butterflies.
void fft(std::span<std::complex<double>> data);

// Bins k = 0 … N/2 (k × rate / N Hz) of spectrumPoints frames, in dB re full scale, held at
// spectrumFloorDb. The window is the periodic Hann window w[n] = 0.5 − 0.5 cos(2πn/N), whose
// coherent gain (its mean) is G = 0.5: a sine of amplitude a at a bin's frequency gives
// |X[k]| = a N G / 2, so the level is 20 log10(2 |X[k]| / (N G)) and reads 20 log10(a). A sine
// between two bins reads up to 1.4 dB lower (the window's scalloping: 0.35 dB a quarter bin
// off).
std::vector<double> spectrumDb(std::span<const float> frames);

// count bands, band b from 20 × 1000^(b/count) to 20 × 1000^((b+1)/count) Hz: each the loudest
// bin inside it, or, where no bin falls inside (low bands are narrower than a bin), the bin
// nearest its geometric middle. Bands past the Nyquist frequency read spectrumFloorDb.
std::vector<double> spectrumBands(std::span<const double> binsDb, double sampleRate, int count);

}  // namespace tickwave
