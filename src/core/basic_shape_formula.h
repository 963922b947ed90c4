// The formula of the band-limited basic shapes: computed when the program is built
// (generate_basic_shapes), or at start-up where the table's bytes cost more than the time.
#pragma once

#include <cmath>

#include "core/basic_shapes.h"
#include "core/engine_block.h"
#include "core/numbers.h"
#include "core/wavetable_layout.h"

namespace tickwave {

// Partials counted in multiples of the table's base frequency while below the
// sample rate (not half of it); the first is always taken.
inline int partialCount(float baseFrequency) {
  int n = 1;
  while (static_cast<double>(n + 1) * baseFrequency < sampleRate) ++n;
  return n;
}

// The shape of a kind at harmonic h and phase phi (radians), accumulated in
// single precision with every term rounded into it, then held to +-4. The saw is
// a falling sawtooth of about +-2.5; the pulse is the saw less the same saw a
// quarter of the harmonic's period later.
inline float basicShape(Waveform kind, int h, float phi, float baseFrequency, int partials) {
  float g = 0;
  const double hPhi = h * static_cast<double>(phi);
  if (kind == Waveform::Sine) {
    g = toSingle(std::sin(hPhi));
  } else if (baseFrequency < sampleRate) {
    for (int n = 1; n <= partials; ++n) {
      g = toSingle(g + 1.6 * std::sin(n * hPhi) / n);
      if (kind == Waveform::Pulse)
        g = toSingle(g - 1.6 * std::sin(n * (hPhi + static_cast<double>(pi) / 2)) / n);
    }
  }
  if (g >= 4) return 4;
  if (g <= -4) return -4;
  return g;
}

// Every basic shape of every kind and harmonic, laid out as basicShapes is.
inline void computeBasicShapes(float (*shapes)[shapeHarmonics][wavetableStorage]) {
  for (int kind = 0; kind < shapeKinds; ++kind) {
    for (int h = 1; h <= shapeHarmonics; ++h) {
      float* out = shapes[kind][h - 1];
      float baseFrequency = 55.0f;
      for (int k = 0; k < 16; ++k, baseFrequency = baseFrequency * 2) {
        const auto length = static_cast<int32_t>(sampleRate / static_cast<double>(baseFrequency));
        const int partials = partialCount(baseFrequency);
        // The phase step per sample in radians, accumulated in single precision.
        const float delta = toSingle(static_cast<double>(pi) * 2 * baseFrequency / sampleRate);
        float phi = 0;
        for (int32_t i = 0; i < 4 * length; ++i) {
          *out++ = basicShape(static_cast<Waveform>(kind), h, phi, baseFrequency, partials);
          phi = phi + delta;
        }
      }
    }
  }
}

}  // namespace tickwave
