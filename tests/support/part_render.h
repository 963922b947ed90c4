// One oscillator or voice rendered on its own, for the tests of that
// part: the same steps the engine's passes run for all of them together.
#pragma once

#include <algorithm>

#include "fast/channel.h"
#include "fast/channel_filter_batch.h"
#include "fast/oscillator.h"
#include "fast/render_context.h"
#include "fast/voice.h"

namespace tickwave::testing {

// Adds one block of osc into context.voiceScratch: frequencies in Hz and Hz per
// sample, the amplitude ramp in units per sample.
inline void renderOscillator(Oscillator& osc, RenderContext& context, float startFrequency,
                             float frequencyStep, float startAmplitude, float amplitudeStep) {
  OscillatorBatch& batch = context.oscillatorBatch;
  batch.clear();
  batch.add(osc, startFrequency, frequencyStep);
  batch.advance(context.sineTable);
  double scaled[blockFrames];
  scaleAmplitude(startAmplitude, amplitudeStep, scaled);
  osc.addSamples(batch, 0, scaled, context, context.voiceScratch.data());
}

// Renders one block of the voice through its filter and adds it into voiceSum;
// false, with nothing added, when the voice is idle.
inline bool renderVoice(Voice& voice, RenderContext& context, float* voiceSum) {
  context.oscillatorBatch.clear();
  if (!voice.startBlock(context)) return false;
  context.oscillatorBatch.advance(context.sineTable);
  voice.finishBlock(context);
  VoiceFilterBatch<maxVoiceRows>& filters = context.voiceFilters;
  filters.clear();
  filters.add(voice.filter, context.voiceScratch.data());
  filters.run();
  for (int j = 0; j < blockFrames; ++j) voiceSum[j] = voiceSum[j] + filters.wet[0][j];
  return true;
}

}  // namespace tickwave::testing
