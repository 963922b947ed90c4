// The channel filters of a block, every filtering channel side by side.
#include "fast/channel_filter_batch.h"

#include "fast/biquad_lanes.h"

namespace tickwave {

namespace {

template <int Width>
void filterRows(Biquad* const* lowPassSection, Biquad* const* highPassSection, int count,
                const float* const* input, float (*output)[blockFrames]) {
  // Sections of doubles fit the registers eight lanes at a time; wider, the
  // compiler moves their state through memory on every frame.
  constexpr int partWidth = Width < 8 ? Width : 8;
  constexpr int parts = Width / partWidth;
  BiquadLanes<partWidth> lowPass[parts];
  BiquadLanes<partWidth> highPass[parts];
  float x[blockFrames][Width] = {};
  for (int k = 0; k < count; ++k) {
    lowPass[k / partWidth].load(k % partWidth, *lowPassSection[k]);
    highPass[k / partWidth].load(k % partWidth, *highPassSection[k]);
    for (int j = 0; j < blockFrames; ++j) x[j][k] = input[k][j];
  }
  // Each frame passes the low-pass and then the high-pass section; the
  // feedback loops are separate, so they overlap. The inputs are flushed (and
  // unused lanes 0).
  float y[blockFrames][Width];
  for (int j = 0; j < blockFrames; ++j) {
    for (int p = 0; p < parts; ++p) {
      BiquadLanes<partWidth>::stepSeries(lowPass[p], highPass[p], x[j] + p * partWidth,
                                         y[j] + p * partWidth);
    }
  }
  for (int k = 0; k < count; ++k) {
    lowPass[k / partWidth].store(k % partWidth, *lowPassSection[k]);
    highPass[k / partWidth].store(k % partWidth, *highPassSection[k]);
    for (int j = 0; j < blockFrames; ++j) output[k][j] = flushDenormal(y[j][k]);
  }
}

}  // namespace

void filterChannelBatch(Biquad* const* lowPass, Biquad* const* highPass, int count,
                        const float* const* input, float (*output)[blockFrames]) {
  // As few vector lanes as hold the channels: an unused lane costs as much as
  // a used one.
  if (count <= 4) {
    filterRows<4>(lowPass, highPass, count, input, output);
  } else if (count <= 8) {
    filterRows<8>(lowPass, highPass, count, input, output);
  } else {
    filterRows<16>(lowPass, highPass, count, input, output);
  }
}

}  // namespace tickwave
