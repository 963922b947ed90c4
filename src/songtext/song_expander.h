// Lays a parsed song out in ticks: plays patterns, turns notes into note-on and
// note-off events and automation into parameter changes.
#pragma once

#include "songtext/diagnostics.h"
#include "songtext/song_data.h"
#include "songtext/song_syntax.h"

namespace tickwave {

// Events of each stream are stored in tick order. Note-ons and parameter
// changes that fall on the same tick keep the order in which the text produces
// them; note-offs that fall on the same tick are stored by ascending note
// number, which the engine does not hear and the decompiler relies on. A
// stream given event by event is stored exactly as written.
SongData expandSong(const SongSyntax& syntax, Diagnostics& diagnostics);

}  // namespace tickwave
