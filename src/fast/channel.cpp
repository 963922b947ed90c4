// One instrument: eight voices, gain, soft clip, two filters and a stereo echo.
#include "fast/channel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/flush_denormal.h"
#include "core/numbers.h"
#include "core/voice_choice.h"
#include "fast/echo_block.h"
#include "fast/lane_vectors.h"
#include "fast/render_context.h"
#include "fast/shaping_block.h"

namespace tickwave {

Channel::Channel() {
  lowPassFilter.damping = 1.4f;
  lowPassFilter.lowPass = 1;
  highPassFilter.damping = 1.4f;
  highPassFilter.lowPass = 1;
  noteVoice.fill(-1);

  // Table k plays around base frequency 55 * 2^k Hz; tables 10 to 15 are empty.
  float baseFrequency = 55.0f;
  // Tables are packed end to end in tableStorage, with table k taking 4 * tableLengths[k] floats.
  // Each length is sampleRate / base truncated toward zero, for example sampleRate / 55 for table
  // 0.
  float* next = tableStorage.data();
  for (int k = 0; k < tableCount; ++k, baseFrequency = baseFrequency * 2) {
    tableLengths[k] = static_cast<int32_t>(sampleRate / static_cast<double>(baseFrequency));
    tables[k] = next;
    next += 4 * tableLengths[k];
  }
  // Every oscillator of every voice gets pointers into this channel's own tableStorage and its
  // lengths.
  for (Voice& voice : voices) {
    for (Oscillator& osc : voice.oscillators) {
      for (int k = 0; k < tableCount; ++k) {
        osc.tables[k] = tables[k];
        osc.tableLengths[k] = tableLengths[k];
      }
    }
  }

  lowPassFilter.setFrequency(2400);
  // Set before setFrequency so the design, and its entry in the memo, is made for the high-pass
  // type.
  highPassFilter.lowPass = 0;
  highPassFilter.setFrequency(0);
}

void Channel::noteOn(int32_t note) {
  takeVoiceForNote(*this, note);
  // A note restarts the countdown towards dormancy that finish runs down.
  activityCountdown = activityReset;
}

int Channel::startVoices(RenderContext& context) {
  int count = 0;
  for (Voice& voice : voices) count += voice.startBlock(context) ? 1 : 0;
  return count;
}

void Channel::finishVoices(RenderContext& context) {
  for (Voice& voice : voices) {
    if (!voice.started) continue;
    voice.finishBlock(context);
    // Each finished voice's filter joins context.voiceFilters in voice order, along with
    // context.voiceScratch.
    context.voiceFilters.add(voice.filter, context.voiceScratch.data());
  }
}

bool Channel::shapeFilterInput(const VoiceFilterBatch<maxVoiceRows>& batch, int firstRow, int count,
                               float* x) {
  if (count == 0) return silentChannelSkip(x);
  // The voices are summed in voice order.
  voiceSum.fill(0);
  for (int k = firstRow; k < firstRow + count; ++k) {
    // Summed row by row into voiceSum, so each frame's additions follow voice order and round the
    // same way every time.
    for (int j = 0; j < blockFrames; ++j) voiceSum[j] = voiceSum[j] + batch.wet[k][j];
  }
  shapeBlock(gain, drive, distortionMix, voiceSum.data(), x);
  return true;
}

bool Channel::silentChannelSkip(float* x) const {
  if (lowPassFilter.atRest() && highPassFilter.atRest()) return false;
  // Filters still holding state get a block of +0 input, and true, so they keep running.
  std::fill_n(x, blockFrames, 0.0f);
  return true;
}

void Channel::finish(const float* y, float* out) {
  float left[blockFrames];
  float right[blockFrames];
  echoBlock(delayLeft, panLeft, y, left);
  echoBlock(delayRight, panRight, y, right);
  // Interleaved as left, right pairs, so out takes 2 * blockFrames values.
  for (int i = 0; i < blockFrames; ++i) {
    out[2 * i] = left[i];
    out[2 * i + 1] = right[i];
  }
  // Only the filtered last frame is tested, before pan and echo.
  if (y == nullptr || std::fabs(y[blockFrames - 1]) <= quietLevel) {
    // Each quiet or silent block lowers the count by 8, and a single loud last frame restores
    // activityReset.
    activityCountdown -= 8;
  } else {
    activityCountdown = activityReset;
  }
}

}  // namespace tickwave
