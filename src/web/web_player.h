// The engine as the browser plays it: a song, rendered as the float samples of
// `tickwave render --float`, with what a page shows beside the sound (the notes as
// they start, each channel's level) and what it steers (heard channels, a position,
// a loop).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "synth/engine_block.h"
#include "synth/engine_limits.h"
#include "synth/engine_state.h"
#include "synth/synth.h"

namespace tickwave {

// A note as the engine dispatched it: at the song frame where its block starts.
struct WebNote {
  double frame;  // song frames from the first tick (a double: JavaScript reads it as a number)
  int32_t channel;
  int32_t note;
  int32_t isOn;  // 1 for a note-on, 0 for a note-off
  int32_t unused = 0;
};

class WebPlayer {
 public:
  // The most notes kept between two reads; past it a render keeps the first ones.
  static constexpr int maxNotes = 4096;

  WebPlayer();
  WebPlayer(const WebPlayer&) = delete;
  WebPlayer& operator=(const WebPlayer&) = delete;

  // Loads a song image and stands at its first frame; "" or why the image was
  // refused (the words `tickwave` uses).
  std::string load(const uint8_t* image, size_t size);
  // Writes 2 * frames float samples, left then right: those of `render --float`.
  // Allocates nothing.
  void render(float* lr, int32_t frames);
  // The same frames as 16-bit samples: those of `render`.
  void renderS16(int16_t* lr, int32_t frames);

  // The loaded song's events; null before a song is loaded.
  const Sequencer* sequencer() const { return synth_ ? &synth_->sequencer() : nullptr; }
  // Frames to the song's last event (`tickwave render` adds 5 s of tail).
  int64_t length() const { return length_; }
  int64_t position() const { return position_; }
  // Renders unheard up to the frame (from the start when it lies behind), so
  // that what follows is exactly the full render's. Allocates; not while playing.
  void seek(int64_t frame);
  // Bit c set: channel c heard, as `render --solo/--mute` choose.
  void setHeardChannels(ChannelMask mask);
  // From the frame `to` on, play goes on at `from` (a copy of the engine taken
  // there, so every lap is the same); to <= from ends the loop. Allocates.
  void setLoop(int64_t from, int64_t to);

  // The notes dispatched since the last clearNotes.
  const WebNote* notes() const { return notes_.data(); }
  int32_t noteCount() const { return noteCount_; }
  void clearNotes() { noteCount_ = 0; }
  // Each channel's highest absolute sample (either side, in engine units: times
  // 10,000,000 / 32,768 for the float output's scale) since the last
  // clearLevels, heard or not.
  const float* levels() const { return levels_.data(); }
  void clearLevels() { levels_.fill(0.0f); }

 private:
  std::vector<uint8_t> image_;
  std::unique_ptr<Synth> synth_;
  ChannelMask heard_ = allChannels;
  int64_t length_ = 0;
  int64_t position_ = 0;
  const float* block_ = nullptr;
  int32_t blockIndex_ = 2 * blockFrames;  // samples of block_ handed out; all: render the next
  std::array<WebNote, maxNotes> notes_{};
  int32_t noteCount_ = 0;
  std::array<float, channelCount> levels_{};
  // The loop: the engine as it stands at loopFrom_, and where play goes back to it.
  std::unique_ptr<EngineState> loopStart_;
  int64_t loopFrom_ = 0;
  int64_t loopTo_ = 0;
  int32_t loopBlockIndex_ = 0;

  static void noteDispatched(void* player, int isOn, int track, int note);
  template <typename Sample, Sample (*convert)(float)>
  void renderAs(Sample* lr, int32_t frames);
  void restart();
  void nextBlock();
  void measureLevels();
};

}  // namespace tickwave
