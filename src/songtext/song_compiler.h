// Song text to SongData: the parser and the expander, with their errors.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "songtext/compile_error.h"
#include "songtext/song_data.h"
#include "songtext/song_timing.h"

namespace tickwave {

struct CompileResult {
  SongData song;                     // meaningful only without errors
  std::vector<CompileError> errors;  // in source order
  // Found only in a text without errors; each message starts with "warning: ".
  std::vector<CompileError> warnings;
  SongTiming timing;  // where its rows and bars fall

  bool ok() const { return errors.empty(); }
};

// Compiles a song text; fileName is only used in the errors. A song that
// compiles always makes an image that passes checkSongImage.
CompileResult compileSongText(std::string_view text, const std::string& fileName);

}  // namespace tickwave
