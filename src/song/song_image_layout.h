// Byte layout of a song image: parameter blocks, names, counts, event planes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tickwave {

inline constexpr int trackCount = 16;
inline constexpr int eventKindCount = 3;  // note on, note off, parameter change
inline constexpr int32_t streamCapacity = 50'000;

inline constexpr size_t paramBlocksOffset = 0;
inline constexpr size_t paramBlocksSize = 16 * 46;
inline constexpr size_t namesOffset = 736;
inline constexpr size_t nameSize = 16;
inline constexpr size_t countsOffset = 992;
inline constexpr size_t countsSize = eventKindCount * trackCount * 4;
inline constexpr size_t planesOffset = 1184;
inline constexpr size_t eventSize = 8;  // one byte in each of 8 planes

}  // namespace tickwave
