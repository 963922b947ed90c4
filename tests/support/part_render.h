// One oscillator or voice rendered on its own, for the tests of that
// part: the same steps the engine's passes run for all of them together.
#pragma once

#include <algorithm>

#include "synth/channel.h"
#include "synth/channel_filter_batch.h"
#include "synth/oscillator.h"
#include "synth/render_scratch.h"
#include "synth/voice.h"

namespace tickwave::testing {

// Adds one block of osc into scratch.voiceScratch: frequencies in Hz and Hz per
// sample, the amplitude ramp in units per sample.
inline void renderOscillator(Oscillator& osc, RenderScratch& scratch, float startFrequency,
                             float frequencyStep, float startAmplitude, float amplitudeStep) {
  OscillatorBatch& batch = scratch.oscillatorBatch;
  batch.clear();
  batch.add(osc, startFrequency, frequencyStep);
  batch.advance(scratch.sineTable);
  double scaled[blockFrames];
  scaleAmplitude(startAmplitude, amplitudeStep, scaled);
  osc.addSamples(batch, 0, scaled, scratch, scratch.voiceScratch.data());
}

// Renders one block of the voice through its filter and adds it into voiceSum;
// false, with nothing added, when the voice is idle.
inline bool renderVoice(Voice& voice, RenderScratch& scratch, float* voiceSum) {
  scratch.oscillatorBatch.clear();
  if (!voice.startBlock(scratch)) return false;
  scratch.oscillatorBatch.advance(scratch.sineTable);
  voice.finishBlock(scratch);
  VoiceFilterBatch<maxVoiceRows>& filters = scratch.voiceFilters;
  filters.clear();
  filters.add(voice.filter, scratch.voiceScratch.data());
  filters.run();
  for (int j = 0; j < blockFrames; ++j) voiceSum[j] = voiceSum[j] + filters.wet[0][j];
  return true;
}

}  // namespace tickwave::testing
