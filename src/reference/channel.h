// One instrument: eight voices, gain, soft clip, two filters and a stereo echo.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/engine_block.h"
#include "core/engine_limits.h"
#include "core/soft_clip.h"
#include "core/wavetable_layout.h"
#include "reference/biquad.h"
#include "reference/delay_line.h"
#include "reference/voice.h"

namespace tickwave::reference {

// Odd, continuous from -2/3 to 2/3: c - c^3 / 3 inside (-1, 1).
float softClip(float c);
// One sample of the voice sum through gain, soft clip and mix, flushed:
//   s = gain * sum, c = drive * s / clipScale, x = s + softClip(c) * clipScale * mix.
float shapeSample(float gain, float drive, float mix, float sum);
// One side's echo, a feedback comb on the panned signal: out[n] = pan y[n] +
// d[n], where the line takes (toSingle(pan y[n]) + d[n]) * feedback, clamped to
// +-1e30 and flushed, and d[n] is what it wrote a length ago.
float echoStep(DelayLine& line, float pan, float y);

struct Channel {
  float distortionMix = 0.5f;  // weight of the soft-clipped signal
  float drive = 1.0f;          // gain into the soft clipper
  int32_t activityCountdown = activityReset;
  std::array<Voice, voiceCount> voices;
  DelayLine delayLeft;
  DelayLine delayRight;
  float gain = 0;
  float panLeft = 0;
  float panRight = 0;
  float harmonicWeights[4] = {};
  Biquad lowPassFilter;   // first channel filter
  Biquad highPassFilter;  // second channel filter
  // The voice last given each note, or -1. 256 entries, so every byte is a note.
  std::array<int32_t, 256> noteVoice;
  Waveform waveform = Waveform::Sine;  // the waveform byte; read by the wavetable build
  int32_t tableLengths[tableCount] = {};
  std::array<std::vector<float>, tableCount> tables;  // four periods of L(k) each

  Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  void noteOn(int32_t note);
  // Overwrites the 64 stereo frames of out.
  void render(EngineBlock& out, uint32_t& noiseState);
};

}  // namespace tickwave::reference
