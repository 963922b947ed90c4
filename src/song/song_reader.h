// Read cursor over a song image, and the check an image from outside must pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tickwave {

struct SongReader {
  const uint8_t* cursor = nullptr;  // next unread byte
};

// Checks that an image from outside meets the format before anything is loaded:
// every count in 0..50,000 (a negative count is an empty stream), the planes
// complete, nothing left over. Returns an empty string when the image is sound,
// otherwise one line naming the section, the track and the byte offset.
std::string checkSongImage(const uint8_t* image, size_t size);

}  // namespace tickwave
