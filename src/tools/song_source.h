// Where a command's song comes from: a file named on the command line or the built-in image.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "songtext/song_timing.h"

namespace tickwave {

struct SongSource {
  std::string name;  // the file's path, or "built-in song"
  std::vector<uint8_t> image;
  SongTiming timing;  // rows and bars of a song text; empty for an image
};

// Reads and checks the song. An empty path gives the built-in song. On failure
// returns nothing and puts a one-line message, naming the file, in error. The
// warnings of a song text go to standard error as file:line:column lines, those
// of a song image as file lines.
std::optional<SongSource> loadSongSource(const std::string& path, std::string& error);

}  // namespace tickwave
