// Reads a song text into its syntax tree, reporting every line it cannot read.
#pragma once

#include <string_view>

#include "songtext/diagnostics.h"
#include "songtext/song_syntax.h"

namespace tickwave {

// Largest row number, length or repeat the text may write; positions are
// checked again, in ticks, when the song is laid out.
inline constexpr int64_t maxRowNumber = 4'294'967'295;

// Parses the whole text. A line with an error is reported and skipped, and the
// parse goes on, so that one run shows several errors. Checks that need the
// whole song (unknown patterns, positions) are left to the expander.
SongSyntax parseSongText(std::string_view text, Diagnostics& diagnostics);

}  // namespace tickwave
