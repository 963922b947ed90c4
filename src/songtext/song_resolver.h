// Between the parser and the expander: binds every play to its pattern, finds
// each pattern's length in rows, and refuses loops and chains nested too deep,
// all without recursion, in time linear in the text.
#pragma once

#include <cstdint>
#include <vector>

#include "songtext/diagnostics.h"
#include "songtext/song_syntax.h"

namespace tickwave {

// Patterns play patterns at most this many levels deep (a track's play is
// level 1). Real songs use two or three; the limit bounds the expander's
// stack, so that a text compiles on any thread, a host's small ones included.
inline constexpr int maxPatternNesting = 64;

// Rows beyond this are far outside any tick a song image can hold, even at one
// tick per row; the limit keeps every sum and product inside 64 bits.
inline constexpr int64_t maxCursor = int64_t{1} << 40;

struct ResolvedSong {
  std::vector<int64_t> patternRows;  // each pattern's length in rows, when found
  bool playable = false;             // no error: the expander may lay the song out
};

// Sets every play's patternIndex and reports, in every pattern and track,
// played or not: unknown patterns (with a hint), patterns that play themselves
// or each other in a loop, chains deeper than maxPatternNesting, and plays
// and items that reach beyond the rows a song can hold.
ResolvedSong resolveSong(SongSyntax& syntax, Diagnostics& diagnostics);

}  // namespace tickwave
