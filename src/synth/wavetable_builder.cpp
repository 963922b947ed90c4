// Fills a channel's sixteen band-limited wavetables from its waveform and weights.
#include "synth/wavetable_builder.h"

#include <cmath>

#include "synth/engine_block.h"
#include "synth/flush_denormal.h"
#include "synth/numbers.h"

namespace tickwave {

namespace {

// Partials counted in multiples of the table's base frequency while below the
// sample rate (not half of it); the first is always taken.
int partialCount(float baseFrequency) {
  int n = 1;
  while (static_cast<double>(n + 1) * baseFrequency < sampleRate) ++n;
  return n;
}

// The basic shape at harmonic h and phase phi (radians), accumulated in single
// precision with every term rounded into it.
float basicShape(int32_t waveform, int h, float phi, float baseFrequency, int partials) {
  float g = 0;
  if (waveform == Sine) {
    return toSingle(std::sin(h * static_cast<double>(phi)));
  }
  if (waveform != Saw && waveform != Pulse) return 0;
  if (!(baseFrequency < sampleRate)) return 0;
  const double hPhi = h * static_cast<double>(phi);
  for (int n = 1; n <= partials; ++n) {
    g = toSingle(g + 1.6 * std::sin(n * hPhi) / n);
    if (waveform == Pulse) {
      // The same saw a quarter of the harmonic's period later, subtracted.
      g = toSingle(g - 1.6 * std::sin(n * (hPhi + static_cast<double>(pi) / 2)) / n);
    }
  }
  return g;
}

}  // namespace

void buildWavetables(float* const tables[16], const int32_t lengths[16], int32_t waveform,
                     const float weights[4]) {
  float baseFrequency = 55.0f;
  for (int k = 0; k < 16; ++k, baseFrequency = baseFrequency * 2) {
    const float delta = toSingle(static_cast<double>(pi) * 2 * baseFrequency / sampleRate);
    const int partials = partialCount(baseFrequency);
    float* table = tables[k];
    float phi = 0;
    for (int32_t i = 0; i < 4 * lengths[k]; ++i) {
      float t = 0;
      for (int h = 1; h <= 4; ++h) {
        // A zero weight adds a signed zero to a sum that is never -0, so the
        // harmonic is skipped without changing a bit.
        if (weights[h - 1] == 0) continue;
        float g = basicShape(waveform, h, phi, baseFrequency, partials);
        if (g >= 4) {
          g = 4;
        } else if (g <= -4) {
          g = -4;
        }
        t = toSingle(t + static_cast<double>(weights[h - 1]) * 0.125 * g);
      }
      table[i] = flushDenormal(t);
      phi = phi + delta;
    }
  }
}

}  // namespace tickwave
