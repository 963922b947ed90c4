// The voice filters of one block, gathered so they can run side by side.
#pragma once

#include <cstring>

#include "core/engine_block.h"
#include "fast/biquad_lanes.h"
#include "fast/lane_vectors.h"

namespace tickwave {

// Each sounding voice adds its filter and its oscillators' block (the dry
// signal) as a row; run then filters every row and hands each filter its state
// back. Rows run up to sixteen at a time, one per vector lane: a filter's feedback loop is long,
// and sixteen independent loops keep the processor busy while each waits for its own.
template <int Capacity>
struct VoiceFilterBatch {
  static constexpr int width = 16;
  static constexpr int half = width / 2;

  int count = 0;
  Biquad* filter[Capacity] = {};
  float dry[Capacity][blockFrames];  // each row's input, frame after frame
  float wet[Capacity][blockFrames];  // each row's output

  void clear() { count = 0; }

  void add(Biquad& section, const float* block) {
    filter[count] = &section;
    std::memcpy(dry[count], block, sizeof dry[count]);
    ++count;
  }

  void run() {
    for (int g = 0; g * width < count; ++g) {
      const int first = g * width;
      const int used = count - first < width ? count - first : width;
      // A group runs as two halves of eight lanes, the most a vector of doubles
      // holds (wider, the compiler moves the state through memory on every
      // frame), and its second half only when it is used.
      const int halves = used > half ? 2 : 1;
      BiquadLanes<half> sections[2];
      for (int k = 0; k < used; ++k) sections[k / half].load(k % half, *filter[first + k]);
      // The group's inputs turned frame by frame. Unused lanes read zeros: zero
      // coefficients and state give 0 from anything finite, and the lanes'
      // outputs are never read.
      float in[blockFrames][width];
      float out[blockFrames][width];
      turn(dry + first, used, in);
      if (halves == 1) {
        for (int j = 0; j < blockFrames; ++j) sections[0].step(in[j], out[j]);
      } else {
        for (int j = 0; j < blockFrames; ++j) {
          sections[0].step(in[j], out[j]);
          sections[1].step(in[j] + half, out[j] + half);
        }
      }
      for (int k = 0; k < used; ++k) sections[k / half].store(k % half, *filter[first + k]);
      turnBack(out, used, wet + first);
    }
  }

 private:
  using Tile = Lanes<width>::Floats;

  // rows[k][j] for k < used (0 beyond) into frames[j][k], sixteen frames at a time.
  static void turn(const float (*rows)[blockFrames], int used, float (*frames)[width]) {
    for (int first = 0; first < blockFrames; first += width) {
      Tile tile[width] = {};
      for (int k = 0; k < used; ++k) std::memcpy(&tile[k], rows[k] + first, sizeof tile[k]);
      transposeLanes16(tile);
      for (int j = 0; j < width; ++j) std::memcpy(frames[first + j], &tile[j], sizeof tile[j]);
    }
  }

  // frames[j][k] into rows[k][j] for k < used.
  static void turnBack(const float (*frames)[width], int used, float (*rows)[blockFrames]) {
    for (int first = 0; first < blockFrames; first += width) {
      Tile tile[width];
      for (int j = 0; j < width; ++j) std::memcpy(&tile[j], frames[first + j], sizeof tile[j]);
      transposeLanes16(tile);
      for (int k = 0; k < used; ++k) std::memcpy(rows[k] + first, &tile[k], sizeof tile[k]);
    }
  }
};

}  // namespace tickwave
