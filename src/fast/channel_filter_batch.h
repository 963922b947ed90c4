// The channel filters of a block, every filtering channel side by side: the fast
// form of each channel's low-pass then high-pass section, one sample at a time.
#pragma once

#include "core/engine_block.h"
#include "fast/biquad.h"

namespace tickwave {

// Row k of output is input[k] through lowPass[k] and then highPass[k], one
// sample at a time, flushed: in the plain form (reference::Biquad),
// y = flushDenormal(highPass.processSample(lowPass.processSample(x))) for inputs
// that are already flushed. count is 1 to 16; each section's state moves on as
// processSample moves it.
void filterChannelBatch(Biquad* const* lowPass, Biquad* const* highPass, int count,
                        const float* const* input, float (*output)[blockFrames]);

}  // namespace tickwave
