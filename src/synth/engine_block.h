// The engine's unit of output: 64 stereo frames, left then right in each frame.
#pragma once

#include <array>

namespace tickwave {

inline constexpr int blockFrames = 64;
inline constexpr int sampleRate = 44'100;

using EngineBlock = std::array<float, 2 * blockFrames>;

}  // namespace tickwave
