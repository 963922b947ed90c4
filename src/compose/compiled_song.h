// A song text made into a checked song image: compile, encode, check, in one place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "songtext/song_compiler.h"

namespace tickwave {

struct CompiledSong {
  CompileResult result;        // errors, warnings and the timing of the text
  std::vector<uint8_t> image;  // empty unless ok()
  std::string imageProblem;    // checkSongImage's finding, "" when the image passes

  bool ok() const { return result.ok() && imageProblem.empty(); }
};

// Compiles the text (fileName names it in messages), encodes the song and
// checks the image as the player checks any image before it plays it.
CompiledSong compileSongImage(std::string_view text, const std::string& fileName);

}  // namespace tickwave
