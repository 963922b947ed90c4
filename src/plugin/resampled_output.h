// The plugin core at a host rate other than 44,100 Hz: the engine's output resampled with
// libsamplerate, the events moved to the engine's time.
#pragma once

#include <cstdint>

#include "plugin/output_tap.h"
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
  // frame in host frames. At 44,100 Hz it passes to the engine unchanged. At
  // other rates host song frame h is engine song time h * 44,100 / host rate.
  // While the transport plays from where the last call left it, nothing
  // changes. When it starts, jumps or loops to h, the grid and the converter
  // are anchored again (anchor): the engine's song block holding h's time,
  // b = floor(h * 44,100 / (host rate * 64)), is rendered lead() frames after
  // the engine's current block, and the converter starts afresh on those lead()
  // frames (the engine going on, its voices, echoes and reverb sounding) and
  // then block b, so that what the host hears is a function of h and the song
  // alone: a bounce is the same whatever the host ran before.
  void setTimeline(const HostTimeline& timeline);
  // The delay reported to the host, in host frames: lead() engine frames at
  // the host rate, rounded; 0 at 44,100 Hz, where the engine's frames pass
  // unchanged.
  uint32_t latency() const { return latency_; }
  // Engine frames by which every message is delayed, a whole number of blocks:
  // the converter reads the engine ahead of the frames it writes, so a message
  // must wait that long to find its block not yet rendered.
  int64_t lead() const { return lead_; }

  // As PluginEngine::process, at the host rate. A host parameter change made
  // before the call (PluginEngine::setParameter) counts as a message at the
  // call's first frame, ahead of the call's messages, so automation and notes
  // at one host frame meet at one engine block at every rate, as they do at
  // 44,100 Hz. While the timeline plays, a
  // message at host song frame h counts at engine song frame
  // round(h * 44,100 / host rate) and takes effect at the block eventBlock
  // gives it, heard latency() host frames later. Without a playing timeline, a message at host
  // frame p since the last reset or anchor counts at engine frame round(p * 44,100 / host rate) +
  // lead() of that stretch, so one on the host's image of the 64-frame grid falls on the grid.
  // Allocates nothing, takes no lock and touches no file.
  void process(float* left, float* right, uint32_t frames, const TimedMidi* events, uint32_t count);
  // The two halves of process: a message at a frame of the next render call.
  void queueMidi(const TimedMidi& message);
  void render(float* left, float* right, uint32_t frames);

  // Every frame render wrote, as the host receives it, for the editor's pictures.
  const OutputTap& tap() const { return tap_; }

 private:
  // libsamplerate's source of engine frames: one engine block, interleaved.
  static long pullBlock(void* self, float** data);
  // Starts the converter afresh with the engine's next block at host song
  // frame h; see setTimeline.
  void anchor(int64_t hostSongFrame);
  // Writes frames host frames from the converter.
  void convert(float* left, float* right, uint32_t frames);
  // The engine frame that counts for the host frame at offset frame of the next call.
  int64_t engineFrameOf(uint32_t frame) const;
  // The host's parameter changes before this call, timed at its first frame (with a converter;
  // at 44,100 Hz the engine takes them at its next block, which is the same block).
  void queueHostChanges();

  PluginEngine& engine_;
  SRC_STATE* converter_ = nullptr;  // none at 44,100 Hz
  double ratio_ = 1;                // host frames per engine frame
  int64_t hostPosition_ = 0;        // host frames written since the last reset
  // The converter's last start: host frame hostStart_ (since the last reset;
  // at an anchor, as many frames before the call as it drops) sounds engine
  // frame engineStart_ (PluginEngine::position),
  // and host frame p then sounds engine time
  // engineStart_ + (p - hostStart_) / ratio_.
  int64_t hostStart_ = 0;
  int64_t engineStart_ = 0;
  bool anchored_ = false;     // following a playing timeline
  int64_t songNext_ = 0;      // the host song frame the next call should start at
  int64_t songToEngine_ = 0;  // engine frame of engine song frame 0, while anchored
  uint32_t latency_ = 0;
  int64_t lead_ = 0;
  float engineFrames_[2 * blockFrames] = {};
  static constexpr int chunkFrames = 256;  // host frames per converter call
  float hostFrames_[2 * chunkFrames] = {};
  OutputTap tap_;
};

// The most engine frames the converter has read beyond the time of the next
// host frame it writes, over a second of host calls of varied sizes.
double measureReadAhead(double hostRate);

// The libsamplerate converter the plugin uses.
int resamplerType();

}  // namespace tickwave
