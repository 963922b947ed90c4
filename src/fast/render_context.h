// What one render thread works with: the FM sine table, the noise generator,
// the buffer the oscillators of one voice are summed into, the batches in which
// the oscillators and the voice filters of a block run, and the remembered
// sines and frequencies. An engine holds one for each render thread; the first
// one's noise generator is the engine's own (a second thread's starts each
// channel where the engine places it).
#pragma once

#include <array>
#include <cstdint>

#include "core/engine_block.h"
#include "core/engine_limits.h"
#include "core/note_frequency.h"
#include "core/sine_table.h"
#include "fast/envelope_lfo.h"
#include "fast/float_memo.h"
#include "fast/oscillator_batch.h"
#include "fast/voice_filter_batch.h"

namespace tickwave {

struct RenderContext {
  const float* sineTable = sharedSineTable();
  uint32_t noiseState = 1;  // multiplicative generator, times noiseMultiplier per draw
  std::array<float, blockFrames> voiceScratch{};
  OscillatorBatch oscillatorBatch;
  VoiceFilterBatch<maxVoiceRows> voiceFilters;
  // The voices' per-block maths: envelope LFO sines and pitch frequencies.
  FloatMemo lfoSines{&lfoSine};
  FloatMemo noteFrequencies{&noteFrequency};
};

}  // namespace tickwave
