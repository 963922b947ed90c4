// SongData to song image bytes and back: header, little-endian counts, planar event groups.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "songtext/song_data.h"

namespace tickwave {

// The image of a song: parameter blocks, names, the 48 counts (each stream's
// storedCount), then per track and per stream 8 planes of n bytes. Streams of
// more than 50,000 events are written as they are; the compiler never makes one.
std::vector<uint8_t> encodeSongImage(const SongData& song);

// The song an image holds. The image must have passed checkSongImage: complete
// header, counts at most 50,000, planes complete and nothing left over.
SongData decodeSongImage(const uint8_t* image, size_t size);

}  // namespace tickwave
