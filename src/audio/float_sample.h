// Engine units to the float samples of the instrument plugin and of `render --float`.
#pragma once

#include <cstdint>

#include "fast/synth.h"

namespace tickwave {

// Full scale of the 16-bit output: 10,000,000 steps per engine unit, 32,768
// steps to full scale. The product is formed in double (exact: a float times
// 10,000,000 needs at most 41 bits, and dividing by a power of two is exact) and
// rounded once to single precision, so a float sample of 1.0 is the 16-bit
// output's full scale.
inline float floatSample(float sample) {
  return static_cast<float>(static_cast<double>(sample) * 10'000'000.0 / 32'768.0);
}

// Engine blocks to interleaved float frames, continuing a block across calls.
class FloatConverter {
 public:
  explicit FloatConverter(Synth& synth) : synth_(synth) {}

  // Writes 2 * frames samples, left then right; renders a block whenever the
  // previous one is used up.
  void convertSamples(float* out, int32_t frames) {
    for (int32_t f = 0; f < frames; ++f) {
      if (blockIndex_ == 2 * blockFrames) {
        block_ = synth_.renderBlock();
        blockIndex_ = 0;
      }
      *out++ = floatSample(block_[blockIndex_++]);
      *out++ = floatSample(block_[blockIndex_++]);
    }
  }

 private:
  Synth& synth_;
  const float* block_ = nullptr;
  int32_t blockIndex_ = 2 * blockFrames;  // past the end: the first frame pulls a block
};

}  // namespace tickwave
