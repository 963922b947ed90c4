// The voice filters of one block, gathered so they can run side by side.
#pragma once

#include "synth/biquad.h"
#include "synth/engine_block.h"

namespace tickwave {

// Each sounding voice adds its filter and its oscillators' block (the dry
// signal); run then filters every lane and hands each filter its state back.
// Lanes run sixteen at a time: a filter's feedback loop is long, and sixteen
// independent loops keep the processor busy while each waits for its own.
template <int Capacity>
struct VoiceFilterLanes {
  static constexpr int width = 16;
  static constexpr int groups = (Capacity + width - 1) / width;

  int count = 0;
  Biquad* filter[Capacity] = {};
  float dry[groups][blockFrames][width];
  float wet[groups][blockFrames][width];

  void clear() { count = 0; }

  void add(Biquad& section, const float* block) {
    filter[count] = &section;
    float(*lane)[width] = dry[count / width];
    for (int j = 0; j < blockFrames; ++j) lane[j][count % width] = block[j];
    ++count;
  }

  void run() {
    for (int g = 0; g * width < count; ++g) {
      const int used = count - g * width < width ? count - g * width : width;
      BiquadLanes<width> lanes;
      for (int k = 0; k < used; ++k) lanes.load(k, *filter[g * width + k]);
      // Unused lanes read zeros: zero coefficients and state give 0 from anything
      // finite, and the lanes' outputs are never read.
      for (int j = 0; j < blockFrames; ++j) {
        for (int k = used; k < width; ++k) dry[g][j][k] = 0;
      }
      lanes.run(dry[g], wet[g]);
      for (int k = 0; k < used; ++k) lanes.store(k, *filter[g * width + k]);
    }
  }

  float wetAt(int lane, int frame) const { return wet[lane / width][frame][lane % width]; }
};

}  // namespace tickwave
