// A channel's share of the mix over a block: the fast form of reference::mixSample.
#pragma once

namespace tickwave {

// reference::mixSample over the 128 values of a channel's stereo block, out[i] into
// bus[i] and master[i].
void mixChannelBlock(const float* out, float send, float* bus, float* master);

}  // namespace tickwave
