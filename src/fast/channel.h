// One instrument: eight voices, gain, soft clip, two filters and a stereo echo.
#pragma once

#include <array>
#include <cstdint>

#include "core/engine_block.h"
#include "core/engine_limits.h"
#include "core/soft_clip.h"
#include "core/wavetable_layout.h"
#include "fast/biquad.h"
#include "fast/echo.h"
#include "fast/oscillator.h"
#include "fast/voice.h"

namespace tickwave {

struct RenderContext;
template <int Capacity>
struct VoiceFilterBatch;

struct Channel {
  float distortionMix = 0.5f;
  float drive = 1.0f;  // gain into the soft clipper, 0 to 32
  int32_t activityCountdown = activityReset;
  std::array<Voice, voiceCount> voices;
  EchoLine delayLeft;
  EchoLine delayRight;
  float gain = 0;
  float panLeft = 0;
  float panRight = 0;
  float harmonicWeights[4] = {};
  Biquad lowPassFilter;   // low-pass
  Biquad highPassFilter;  // high-pass
  // The voice last given each note, or -1. 256 entries so every byte is a note.
  std::array<int32_t, 256> noteVoice;
  Waveform waveform = Waveform::Sine;
  int32_t tableLengths[tableCount] = {};
  float* tables[tableCount] = {};
  std::array<float, blockFrames> voiceSum{};
  std::array<float, wavetableStorage> tableStorage{};

  Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  void noteOn(int32_t note);
  // 1. Each sounding voice, in voice order, starts its block and adds its
  //    oscillators to the batch; returns how many did. After the batch has
  //    advanced, finishVoices reads them in voice order (the order in which
  //    they draw from the noise generator) and adds each voice's filter
  //    and block to context.voiceFilters.
  int startVoices(RenderContext& context);
  void finishVoices(RenderContext& context);
  // 2. After the batch has run: sums this channel's count rows from firstRow
  //    into voiceSum and writes the channel filters' 64 inputs, flushed, to x.
  //    False, with nothing written, when the voices were idle and the filters
  //    are at rest: the filters then give 0 and are skipped.
  bool shapeFilterInput(const VoiceFilterBatch<maxVoiceRows>& batch, int firstRow, int count,
                        float* x);
  // Shortcut, the silent-channel skip, for a block without a sounding voice:
  // the voice sum is +0, and through the gain (finite), the soft clip and the
  // flush it stays +0, so x is +0 without the shaping. Filters at rest (all
  // their state 0) give exactly +0 for it and stay at rest, so they are
  // skipped too (false): only the echo has anything to do. Most channels spend
  // long stretches like this.
  bool silentChannelSkip(float* x) const;
  // 3. Pans and echoes the filtered block y (flushed; nullptr for silence) into
  //    out and counts down towards dormancy.
  void finish(const float* y, float* out);
};

}  // namespace tickwave
