// Turns engine blocks into 16-bit stereo samples, continuing a block across calls.
#pragma once

#include <cstdint>

namespace tickwave {

class Synth;

// Engine units to 16-bit steps: 10,000,000 steps per unit, truncated toward
// zero and held to the 16-bit range (NaN gives 0) rather than wrapped.
int16_t convertSample(float sample);

class SampleConverter {
 public:
  explicit SampleConverter(Synth& synth) : synth_(synth) {}

  // Writes 2 * frames samples, left then right; renders a block whenever the
  // previous one is used up. Nothing happens for frames <= 0.
  void convertSamples(int16_t* out, int32_t frames);

  int32_t blockIndex() const { return blockIndex_; }

 private:
  Synth& synth_;
  const float* currentBlock_ = nullptr;
  // Past the block's end, so the first frame pulls a block.
  int32_t blockIndex_ = 10'000;
};

}  // namespace tickwave
