// The plugin core at a host rate other than 44,100 Hz: the engine's output resampled with
// libsamplerate, the events moved to the engine's time.
#include "plugin/resampled_output.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "plugin/exact_float_mode.h"

namespace tickwave {

int resamplerType() {
  // 90 % of the lower Nyquist frequency kept flat, stop band below -97 dB
  // (libsamplerate's figures): up to 19.8 kHz from 44,100 Hz to 48,000 Hz.
  return SRC_SINC_MEDIUM_QUALITY;
}

double measureReadAhead(double hostRate) {
  struct Source {
    int64_t read = 0;  // engine frames handed to the converter
    float block[2 * blockFrames] = {};
  } source;
  const auto pull = [](void* context, float** data) -> long {
    auto* s = static_cast<Source*>(context);
    s->read += blockFrames;
    *data = s->block;
    return blockFrames;
  };
  int error = 0;
  SRC_STATE* converter = src_callback_new(pull, resamplerType(), 2, &error, &source);
  const double ratio = hostRate / sampleRate;
  std::vector<float> out(2 * 8'192);
  double ahead = 0;
  int64_t written = 0;
  constexpr long callSizes[] = {1, 13, 64, 256, 1'000, 8'192};
  for (int call = 0; written < static_cast<int64_t>(hostRate); ++call) {
    for (long left = callSizes[call % std::size(callSizes)]; left > 0;) {
      ahead =
          std::max(ahead, static_cast<double>(source.read) - static_cast<double>(written) / ratio);
      const long got = src_callback_read(converter, ratio, std::min<long>(left, 256), out.data());
      if (got <= 0) break;
      left -= got;
      written += got;
    }
  }
  src_delete(converter);
  return ahead;
}

ResampledOutput::~ResampledOutput() {
  if (converter_) src_delete(converter_);
}

void ResampledOutput::setHostRate(double hostRate) {
  hostRate = std::clamp(hostRate, minHostRate, maxHostRate);
  if (converter_) converter_ = src_delete(converter_);
  ratio_ = hostRate / sampleRate;
  latency_ = 0;
  lead_ = 0;
  reset();
  if (hostRate == sampleRate) return;
  int error = 0;
  converter_ = src_callback_new(pullBlock, resamplerType(), 2, &error, this);
  // The converter's output is aligned with its input (no delay of its own);
  // the lead is its read-ahead, plus a block for the rounding of event
  // frames, in whole blocks.
  const double ahead = measureReadAhead(hostRate) + blockFrames;
  lead_ = static_cast<int64_t>(std::ceil(ahead / blockFrames)) * blockFrames;
  latency_ = static_cast<uint32_t>(std::llround(static_cast<double>(lead_) * ratio_));
}

void ResampledOutput::reset() {
  if (converter_) src_reset(converter_);
  hostPosition_ = 0;
  hostStart_ = 0;
  engineStart_ = 0;
  anchored_ = false;
  engine_.reset();
}

void ResampledOutput::setTimeline(const HostTimeline& timeline) {
  if (!converter_ || !timeline.valid || !timeline.playing) {
    anchored_ = false;  // the converter and the grid run on from where they are
    engine_.setTimeline(timeline);
  } else if (!anchored_ || timeline.frame != songNext_) {
    anchor(timeline.frame);
  }
  queueHostChanges();
}

// The engine is always at a block boundary here: the converter takes whole
// blocks. Engine song block b starts at s = 64 b <= h / ratio_, so its host
// time s * ratio_ is at or before h: the converter starts on engine song
// frame s - lead() (the engine's next block) as host song frame
// round(s * ratio_) - latency(), and its first h - round(s * ratio_) frames
// (those before h) are computed and dropped. Host song frame h + j then sounds engine
// song time s - lead() + (h + j - round(s * ratio_)) / ratio_, which is
// (h + j) / ratio_ - lead() within a host frame.
void ResampledOutput::anchor(int64_t hostSongFrame) {
  const auto block =
      static_cast<int64_t>(std::floor(static_cast<double>(hostSongFrame) / ratio_ / blockFrames));
  const int64_t songStart = block * blockFrames;
  const int64_t hostSongStart = std::llround(static_cast<double>(songStart) * ratio_);
  const int64_t dropped = std::max<int64_t>(0, hostSongFrame - hostSongStart);
  anchored_ = true;
  songNext_ = hostSongFrame;
  engineStart_ = engine_.position();
  hostStart_ = hostPosition_ - dropped;
  songToEngine_ = engineStart_ - songStart + lead_;
  engine_.setTimeline({true, true, songStart - lead_});
  src_reset(converter_);
  const ExactFloatMode mode;
  for (int64_t left = dropped; left > 0;) {
    const long want = std::min<long>(chunkFrames, static_cast<long>(left));
    const long got = src_callback_read(converter_, ratio_, want, hostFrames_);
    if (got <= 0) return;  // never expected: the engine always has frames
    left -= got;
  }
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
  queueHostChanges();
  for (uint32_t i = 0; i < count; ++i) queueMidi(events[i]);
  render(left, right, frames);
}

void ResampledOutput::queueMidi(const TimedMidi& message) {
  engine_.queueMidi(engineFrameOf(message.frame), message);
}

int64_t ResampledOutput::engineFrameOf(uint32_t frame) const {
  if (!converter_) return hostPosition_ + frame;
  if (anchored_) {
    const auto song = static_cast<double>(songNext_ + frame);
    return songToEngine_ + std::llround(song / ratio_);
  }
  const auto since = static_cast<double>(hostPosition_ + frame - hostStart_);
  return engineStart_ + std::llround(since / ratio_) + lead_;
}

void ResampledOutput::queueHostChanges() {
  if (converter_) engine_.queueParameterChanges(engineFrameOf(0));
}

void ResampledOutput::render(float* left, float* right, uint32_t frames) {
  const ExactFloatMode mode;  // the converter's as well as the engine's
  hostPosition_ += frames;
  if (anchored_) songNext_ += frames;
  if (converter_) {
    convert(left, right, frames);
  } else {
    engine_.render(left, right, frames);
  }
  tap_.write(left, right, frames);
}

void ResampledOutput::convert(float* left, float* right, uint32_t frames) {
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
