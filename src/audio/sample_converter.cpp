// Turns engine blocks into 16-bit stereo samples, continuing a block across calls.
#include "audio/sample_converter.h"

#include <cmath>

#include "fast/synth.h"

namespace tickwave {

int16_t convertSample(float sample) {
  // The product is formed in double, where a float times 10,000,000 is exact; for example, 0.0001
  // gives 1,000 steps.
  const double x = static_cast<double>(sample) * 10'000'000.0;
  // NaN fails every comparison below and cannot be cast, so it is sent to 0 first.
  if (std::isnan(x)) return 0;
  const double truncated = std::trunc(x);
  // Clamping after truncation saturates instead of wrapping: 0.005 gives 50,000, held to 32,767.
  if (truncated >= 32'767.0) return 32'767;
  if (truncated <= -32'768.0) return -32'768;
  return static_cast<int16_t>(truncated);
}

void SampleConverter::convertSamples(int16_t* out, int32_t frames) {
  for (int32_t f = 0; f < frames; ++f) {
    // A block holds 128 samples, 64 stereo frames, so index 128 means it is used up.
    if (blockIndex_ > 127) {
      currentBlock_ = synth_.renderBlock();
      blockIndex_ = 0;
    }
    *out++ = convertSample(currentBlock_[blockIndex_++]);
    *out++ = convertSample(currentBlock_[blockIndex_++]);
  }
}

}  // namespace tickwave
