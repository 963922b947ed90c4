// One instrument: eight voices, gain, soft clip, two filters and a stereo echo.
#include "reference/channel.h"

#include <algorithm>
#include <cmath>

#include "core/flush_denormal.h"
#include "core/numbers.h"
#include "core/voice_choice.h"

namespace tickwave::reference {

float softClip(float c) {
  if (c >= 1) return clipCeiling;
  if (c <= -1) return -clipCeiling;
  return toSingle(c - static_cast<double>(c) * c * c / 3);
}

float shapeSample(float gain, float drive, float mix, float sum) {
  const float s = toSingle(static_cast<double>(gain) * sum);
  const float c = toSingle(static_cast<double>(drive) * s / clipScale);
  // The dry signal at full level, the clipped one brought back to input scale.
  return flushDenormal(
      toSingle(s + static_cast<double>(softClip(c)) * static_cast<double>(clipScale) * mix));
}

float echoStep(DelayLine& line, float pan, float y) {
  const float d = line.buffer[line.position];
  const float panned = toSingle(static_cast<double>(pan) * y);
  const double fed = (static_cast<double>(panned) + d) * line.feedback;
  line.buffer[line.position] =
      flushDenormal(toSingle(std::clamp<double>(fed, -echoLimit, echoLimit)));
  line.advance();
  return toSingle(static_cast<double>(pan) * y + d);
}

Channel::Channel() {
  noteVoice.fill(-1);
  // Table k plays around 55 * 2^k Hz; L(k) = trunc(44,100 / (55 * 2^k)), 0 from k = 10.
  float baseFrequency = 55.0f;
  for (int k = 0; k < tableCount; ++k, baseFrequency = baseFrequency * 2) {
    tableLengths[k] = static_cast<int32_t>(sampleRate / static_cast<double>(baseFrequency));
    tables[k].assign(4 * static_cast<size_t>(tableLengths[k]), 0.0f);
  }
  for (Voice& voice : voices) {
    for (Oscillator& osc : voice.oscillators) {
      for (int k = 0; k < tableCount; ++k) {
        osc.tables[k] = tables[k].data();
        osc.tableLengths[k] = tableLengths[k];
      }
    }
  }
  lowPassFilter.setFrequency(2400);
  highPassFilter.lowPass = 0;
  highPassFilter.setFrequency(0);
}

void Channel::noteOn(int32_t note) {
  takeVoiceForNote(*this, note);
  activityCountdown = activityReset;
}

void Channel::render(EngineBlock& out, uint32_t& noiseState) {
  float voiceSum[blockFrames] = {};
  for (Voice& voice : voices) voice.render(voiceSum, noiseState);
  float y = 0;
  for (int i = 0; i < blockFrames; ++i) {
    const float x = shapeSample(gain, drive, distortionMix, voiceSum[i]);
    y = flushDenormal(highPassFilter.processSample(lowPassFilter.processSample(x)));
    out[2 * i] = echoStep(delayLeft, panLeft, y);
    out[2 * i + 1] = echoStep(delayRight, panRight, y);
  }
  // Only the last frame's filtered sample is tested, before pan and echo.
  if (std::fabs(y) <= quietLevel) {
    activityCountdown -= 8;
  } else {
    activityCountdown = activityReset;
  }
}

}  // namespace tickwave::reference
