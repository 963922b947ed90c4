// Lays a parsed song out in ticks: plays patterns, turns notes into note-on and
// note-off events and automation into parameter changes.
#pragma once

#include <cstdint>
#include <optional>

#include "songtext/diagnostics.h"
#include "songtext/song_data.h"
#include "songtext/song_resolver.h"
#include "songtext/song_syntax.h"

namespace tickwave {

// Where the song's last note and last parameter change fall, and which item
// made that change: what the warning about a stretched end needs.
struct SongEnds {
  std::optional<int32_t> lastNoteTick;  // the last note-on or note-off
  std::optional<int32_t> lastParamTick;
  SourcePos lastParamPos;
  int lastParamPlayLine = 0;  // the line of the play that led to it; 0 in a track's own body
};

// Events of each stream are stored in tick order. Note-ons and parameter
// changes that fall on the same tick keep the order in which the text produces
// them; note-offs that fall on the same tick are stored by ascending note
// number, which the engine does not hear and the decompiler relies on. A
// stream given event by event is stored exactly as written.
// Lays out nothing unless the song resolved playable. Plays nest at most
// maxPatternNesting deep, which bounds the recursion. With ends given, fills
// it in.
SongData expandSong(const SongSyntax& syntax, const ResolvedSong& resolved,
                    Diagnostics& diagnostics, SongEnds* ends = nullptr);

}  // namespace tickwave
