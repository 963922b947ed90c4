// Warnings about a song that compiles but will not sound as it is written.
#pragma once

#include <string>
#include <vector>

#include "songtext/compile_error.h"
#include "songtext/song_data.h"
#include "songtext/song_expander.h"
#include "songtext/song_syntax.h"

namespace tickwave {

// Every warning of a compiled song, ordered by line and column, each message
// starting with "warning: ". Warned about: a channel whose notes cannot sound
// (silent tables without noise, all harmonics 0, a gain of 0, a high-pass above
// hearing); values the engine holds to its limits (UnisonCount, echo times, a
// high-pass above 22,000 Hz); a filter LFO rate that loading stops; changes
// of the bytes read only at load; chords of more notes than a channel has
// voices; a parameter change long after the last note, which stretches the
// song's length.
std::vector<CompileError> findSongWarnings(const SongSyntax& syntax, const SongData& song,
                                           const SongEnds& ends, const std::string& file);

// What of the above a song image shows without its text: the channels' blocks
// and the stretched end, each message starting with "warning: ".
std::vector<std::string> findImageWarnings(const SongData& song);

}  // namespace tickwave
