// A channel's gain and soft clip over a block: the fast form of reference::shapeSample.
#pragma once

namespace tickwave {

// x[j] = reference::shapeSample(gain, drive, mix, sum[j]) for the block's 64 frames.
void shapeBlock(float gain, float drive, float mix, const float* sum, float* x);

}  // namespace tickwave
