// The engine's unit of output: 64 stereo frames, left then right in each frame.
#pragma once

#include <array>

namespace tickwave {

inline constexpr int blockFrames = 64;
inline constexpr int sampleRate = 44'100;

// A per-block change spread over the block's frames: difference * perFrame,
// exactly 1/64.
inline constexpr double perFrame = 1.0 / blockFrames;

using EngineBlock = std::array<float, 2 * blockFrames>;

}  // namespace tickwave
