// Fills a channel's sixteen band-limited wavetables from its waveform and weights.
#include "fast/wavetable_builder.h"

#include "core/basic_shapes.h"
#include "core/flush_denormal.h"
#include "core/numbers.h"

namespace tickwave {

namespace {

// Shortcut, the zero-weight skip: a harmonic of weight +0 or -0 adds a signed
// zero (every basic shape value is finite) to a sum that is unchanged by it
// but for the sign of a zero, which the final flush turns into +0 anyway, so
// the harmonic is left out without changing a bit. Most instruments use one or
// two harmonics. The plain form is reference::buildWavetables.
bool zeroWeightSkip(float weight) {
  return weight == 0;
}

}  // namespace

void buildWavetables(float* const tables[16], const int32_t lengths[16], Waveform waveform,
                     const float weights[4]) {
  const bool hasShape = waveform >= Waveform::Sine && waveform <= Waveform::Pulse;
  int32_t offset = 0;
  for (int k = 0; k < tableCount; ++k) {
    float* table = tables[k];
    for (int32_t i = 0; i < 4 * lengths[k]; ++i) {
      float t = 0;
      for (int h = 0; h < shapeHarmonics && hasShape; ++h) {
        if (zeroWeightSkip(weights[h])) continue;
        const float g = basicShapes[static_cast<int>(waveform)][h][offset + i];
        t = toSingle(t + static_cast<double>(weights[h]) * 0.125 * g);
      }
      table[i] = flushDenormal(t);
    }
    offset += 4 * lengths[k];
  }
}

}  // namespace tickwave
