// Fills a channel's sixteen band-limited wavetables from its waveform and weights: the plain form.
#include "reference/wavetables.h"

#include "core/basic_shapes.h"
#include "core/flush_denormal.h"
#include "core/numbers.h"

namespace tickwave::reference {

void buildWavetables(float* const tables[16], const int32_t lengths[16], Waveform waveform,
                     const float weights[4]) {
  const bool hasShape = waveform >= Waveform::Sine && waveform <= Waveform::Pulse;
  int32_t offset = 0;  // table k's place in the basic shapes: 4 (L(0) + ... + L(k - 1))
  for (int k = 0; k < tableCount; ++k) {
    for (int32_t i = 0; i < 4 * lengths[k]; ++i) {
      float t = 0;
      for (int h = 0; h < shapeHarmonics && hasShape; ++h) {
        const float g = basicShapes[static_cast<int>(waveform)][h][offset + i];
        t = toSingle(t + static_cast<double>(weights[h]) * 0.125 * g);
      }
      tables[k][i] = flushDenormal(t);
    }
    offset += 4 * lengths[k];
  }
}

}  // namespace tickwave::reference
