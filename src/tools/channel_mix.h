// A mix of some of the sixteen channels, for listening to (or measuring) parts of a song.
#pragma once

#include <cstdint>

namespace tickwave {

class Synth;

// Bit c set: channel c is heard.
using ChannelMask = uint16_t;
inline constexpr ChannelMask allChannels = 0xFFFF;

// One block exactly as Synth::renderBlock renders it, except that channels
// outside the mask are left out of the master and of the reverb send bus.
// Every channel is still rendered (a left-out channel keeps its echo, its
// filters and its voices moving, and takes its values from the shared noise
// generator as in the full mix), so a channel in the mask sounds sample for
// sample as it does in the full mix, reverb included. With allChannels the
// block equals Synth::renderBlock's to the bit.
const float* renderBlockOfChannels(Synth& synth, ChannelMask mask);

}  // namespace tickwave
