// The plugin core at a host rate other than 44,100 Hz: the engine's output resampled with
// libsamplerate, the events moved to the engine's time.
#include "plugin/resampled_output.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tickwave {

int resamplerType() {
  // 90 % of the lower Nyquist frequency kept flat, stop band below -97 dB
  // (libsamplerate's figures): up to 19.8 kHz from 44,100 Hz to 48,000 Hz.
  return SRC_SINC_MEDIUM_QUALITY;
}

uint32_t measureResamplerDelay(double hostRate) {
  const double ratio = hostRate / sampleRate;
  constexpr int inputFrames = 4'096;
  std::vector<float> input(inputFrames, 0.0f);
  input[0] = 1.0f;
  std::vector<float> output(static_cast<size_t>(inputFrames * ratio) + 16);
  SRC_DATA data{};
  data.data_in = input.data();
  data.data_out = output.data();
  data.input_frames = inputFrames;
  data.output_frames = static_cast<long>(output.size());
  data.src_ratio = ratio;
  data.end_of_input = 1;
  src_simple(&data, resamplerType(), 1);
  const auto peak = std::max_element(output.begin(), output.begin() + data.output_frames_gen,
                                     [](float a, float b) { return std::fabs(a) < std::fabs(b); });
  return static_cast<uint32_t>(peak - output.begin());
}

ResampledOutput::~ResampledOutput() {
  if (converter_) src_delete(converter_);
}

void ResampledOutput::setHostRate(double hostRate) {
  hostRate = std::clamp(hostRate, minHostRate, maxHostRate);
  if (converter_) converter_ = src_delete(converter_);
  hostPosition_ = 0;
  ratio_ = hostRate / sampleRate;
  latency_ = 0;
  if (hostRate == sampleRate) return;
  int error = 0;
  converter_ = src_callback_new(pullBlock, resamplerType(), 2, &error, this);
  latency_ = measureResamplerDelay(hostRate);
}

long ResampledOutput::pullBlock(void* self, float** data) {
  auto* out = static_cast<ResampledOutput*>(self);
  float left[blockFrames];
  float right[blockFrames];
  out->engine_.render(left, right, blockFrames);
  for (int f = 0; f < blockFrames; ++f) {
    out->engineFrames_[2 * f] = left[f];
    out->engineFrames_[2 * f + 1] = right[f];
  }
  *data = out->engineFrames_;
  return blockFrames;
}

void ResampledOutput::process(float* left, float* right, uint32_t frames, const TimedMidi* events,
                              uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) queueMidi(events[i]);
  render(left, right, frames);
}

void ResampledOutput::queueMidi(const TimedMidi& message) {
  const int64_t hostFrame = hostPosition_ + message.frame;
  if (!converter_) {
    engine_.queueMidi(hostFrame, message);
    return;
  }
  engine_.queueMidi(std::llround(static_cast<double>(hostFrame) / ratio_), message);
}

void ResampledOutput::render(float* left, float* right, uint32_t frames) {
  hostPosition_ += frames;
  if (!converter_) {
    engine_.render(left, right, frames);
    return;
  }
  for (uint32_t done = 0; done < frames;) {
    const long want = std::min<long>(chunkFrames, frames - done);
    const long got = src_callback_read(converter_, ratio_, want, hostFrames_);
    if (got <= 0) {  // never expected: the engine always has frames
      std::fill(left + done, left + frames, 0.0f);
      std::fill(right + done, right + frames, 0.0f);
      return;
    }
    for (long f = 0; f < got; ++f) {
      left[done + f] = hostFrames_[2 * f];
      right[done + f] = hostFrames_[2 * f + 1];
    }
    done += static_cast<uint32_t>(got);
  }
}

}  // namespace tickwave
