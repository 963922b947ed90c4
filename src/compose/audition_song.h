// One note of one instrument of a song, as a song of its own.
#pragma once

#include <cstdint>
#include <vector>

namespace tickwave {

// A song image in which channel plays note once, from tick 0 for heldTicks
// ticks (at least 1), with the channel's instrument as the song sets it up at
// its start: its parameter block and its parameter changes delivered at tick 0.
// Every other channel stays silent. The image must have passed checkSongImage.
std::vector<uint8_t> auditionSong(const std::vector<uint8_t>& image, int channel, uint8_t note,
                                  int32_t heldTicks);

}  // namespace tickwave
