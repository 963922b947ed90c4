// The records of a saved engine state: every member the engine renders on from, copied as values.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/engine_block.h"
#include "fast/biquad.h"
#include "fast/channel.h"
#include "fast/reverb.h"
#include "fast/synth.h"
#include "fast/voice.h"
#include "song/param_id.h"
#include "song/sequencer.h"

namespace tickwave {

// One channel echo line: its values, and its buffer only up to the last sample
// that is not +0 (the rest of the part in use is +0). Sixteen full pairs of
// lines would be 28 MB.
struct SavedEchoLine {
  float feedback = 0;
  float filterStore = 0;
  float dampNew = 0;
  float dampOld = 1.0f;
  int32_t length = 0;
  int32_t position = 0;
  int32_t cleared = 0;
  int32_t quietWrites = 0;
  std::vector<float> samples;
};

// A channel but for its wavetables, which an engine that loaded the same
// instruments has already. The voices hold no table pointers (nor the batch of
// their last block, set again when a voice starts a block): the engine
// restored into points them at its own tables.
struct SavedChannel {
  float distortionMix = 0;
  float drive = 0;
  int32_t activityCountdown = 0;
  std::array<Voice, voiceCount> voices;
  SavedEchoLine echoLeft;
  SavedEchoLine echoRight;
  float gain = 0;
  float panLeft = 0;
  float panRight = 0;
  std::array<float, 4> harmonicWeights{};
  Biquad lowPassFilter;
  Biquad highPassFilter;
  std::array<int32_t, 256> noteVoice{};
  Waveform waveform = Waveform::Sine;
  std::array<float, blockFrames> voiceSum{};
};

// Left out, because they are not state: the render threads, their render contexts and
// remembered sines, the note listener and the channels heard.
struct SavedEngine {
  int64_t tick = 0;
  Sequencer::PerStream readIndex{};
  bool playing = false;
  std::array<SavedChannel, channelCount> channels;
  std::array<Reverb, 2> reverbs;
  std::array<float, channelCount> reverbSend{};
  std::array<InstrumentParams, channelCount> params{};
  std::array<EngineBlock, channelCount> channelOut{};
  ChannelMask writtenOut = 0;
  uint32_t noiseState = 1;
};

}  // namespace tickwave
