// A song rendered as 32-bit float samples at the instrument plugin's level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fast/synth.h"

namespace tickwave {

// Renders a checked song image from its first tick, frames frames, into a
// 32-bit float stereo WAV file of floatSample values: the very samples the
// instrument plugin gives at 44,100 Hz. Returns "" or a one-line error naming
// the file.
std::string renderFloatToFile(const std::vector<uint8_t>& image, ChannelMask heard, int threads,
                              int64_t frames, const std::string& path);

}  // namespace tickwave
