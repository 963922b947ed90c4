// A song rendered with the plain reference engine, for speed measurements against it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fast/synth.h"

namespace tickwave {

// Renders a checked song image from its first tick, frames frames, with the
// reference engine into a 16-bit stereo file of libsndfile format `format`.
// The samples are the same as the fast engine's. Returns "" or a one-line
// error naming the file.
std::string renderWithReference(const std::vector<uint8_t>& image, ChannelMask heard,
                                int64_t frames, const std::string& path, int format);

}  // namespace tickwave
