// The plugin core at a host rate other than 44,100 Hz: the engine's output resampled with
// libsamplerate, the events moved to the engine's time.
#pragma once

#include <cstdint>

#include "plugin/plugin_engine.h"

typedef struct SRC_STATE_tag SRC_STATE;

namespace tickwave {

class ResampledOutput {
 public:
  static constexpr double minHostRate = 22'050;
  static constexpr double maxHostRate = 192'000;

  explicit ResampledOutput(PluginEngine& engine) : engine_(engine) {}
  ~ResampledOutput();
  ResampledOutput(const ResampledOutput&) = delete;
  ResampledOutput& operator=(const ResampledOutput&) = delete;

  // Not on the audio thread: makes (or, at 44,100 Hz, drops) the converter and
  // measures how far ahead of the host it reads the engine. Rates are held to
  // minHostRate..maxHostRate. The host frame count restarts at 0 and the
  // engine is reset with the converter (PluginEngine::reset).
  void setHostRate(double hostRate);
  // The converter and the engine as after setHostRate: for a block-size
  // change, deactivation and a host's reset. Allocates nothing.
  void reset();
  // The host's timeline for the next call (PluginEngine::setTimeline), its
  // frame in host frames. At 44,100 Hz the engine's grid follows it; at other
  // rates it is not used yet (the grid runs from the last reset).
  void setTimeline(const HostTimeline& timeline);
  // The delay reported to the host, in host frames: lead() engine frames at
  // the host rate, rounded; 0 at 44,100 Hz, where the engine's frames pass
  // unchanged.
  uint32_t latency() const { return latency_; }
  // Engine frames by which every message is delayed, a whole number of blocks:
  // the converter reads the engine ahead of the frames it writes, so a message
  // must wait that long to find its block not yet rendered.
  int64_t lead() const { return lead_; }

  // As PluginEngine::process, at the host rate. A message at host frame h
  // counts at engine frame round(h * 44,100 / host rate) + lead(), so one on
  // the host's image of the 64-frame grid falls on the grid. Allocates nothing,
  // takes no lock and touches no file.
  void process(float* left, float* right, uint32_t frames, const TimedMidi* events, uint32_t count);
  // The two halves of process: a message at a frame of the next render call.
  void queueMidi(const TimedMidi& message);
  void render(float* left, float* right, uint32_t frames);

 private:
  // libsamplerate's source of engine frames: one engine block, interleaved.
  static long pullBlock(void* self, float** data);

  PluginEngine& engine_;
  SRC_STATE* converter_ = nullptr;  // none at 44,100 Hz
  double ratio_ = 1;                // host frames per engine frame
  int64_t hostPosition_ = 0;        // host frames written
  uint32_t latency_ = 0;
  int64_t lead_ = 0;
  float engineFrames_[2 * blockFrames] = {};
  static constexpr int chunkFrames = 256;  // host frames per converter call
  float hostFrames_[2 * chunkFrames] = {};
};

// The most engine frames the converter has read beyond the time of the next
// host frame it writes, over a second of host calls of varied sizes.
double measureReadAhead(double hostRate);

// The libsamplerate converter the plugin uses.
int resamplerType();

}  // namespace tickwave
