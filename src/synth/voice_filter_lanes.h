// The voice filters of one block, gathered so they can run side by side.
#pragma once

#include "synth/biquad.h"
#include "synth/engine_block.h"

namespace tickwave {

// Each sounding voice adds its filter and its oscillators' block (the dry
// signal); run then filters every lane and hands each filter its state back.
// Lanes run up to sixteen at a time: a filter's feedback loop is long, and
// sixteen independent loops keep the processor busy while each waits for its own.
template <int Capacity>
struct VoiceFilterLanes {
  static constexpr int width = 16;
  static constexpr int half = width / 2;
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
      // A group runs as two halves of eight lanes, the most a vector of doubles
      // holds (wider, the compiler moves the state through memory on every
      // frame), and its second half only when it is used.
      const int halves = used > half ? 2 : 1;
      BiquadLanes<half> lanes[2];
      for (int k = 0; k < used; ++k) lanes[k / half].load(k % half, *filter[g * width + k]);
      // Unused lanes read zeros: zero coefficients and state give 0 from anything
      // finite, and the lanes' outputs are never read.
      for (int j = 0; j < blockFrames; ++j) {
        for (int k = used; k < halves * half; ++k) dry[g][j][k] = 0;
      }
      if (halves == 1) {
        for (int j = 0; j < blockFrames; ++j) lanes[0].step(dry[g][j], wet[g][j]);
      } else {
        for (int j = 0; j < blockFrames; ++j) {
          lanes[0].step(dry[g][j], wet[g][j]);
          lanes[1].step(dry[g][j] + half, wet[g][j] + half);
        }
      }
      for (int k = 0; k < used; ++k) lanes[k / half].store(k % half, *filter[g * width + k]);
    }
  }

  float wetAt(int lane, int frame) const { return wet[lane / width][frame][lane % width]; }
};

}  // namespace tickwave
