// The --from and --to options: a range of a song in frames.
#pragma once

#include <optional>
#include <string>

#include "compose/song_playback.h"
#include "tools/song_source.h"

namespace CLI {
class App;
}

namespace tickwave {

struct RangeOptions {
  std::string from;  // a position as parsePosition reads it; empty: the start
  std::string to;    // empty: open
};

void addRangeOptions(CLI::App& cmd, RangeOptions& options);

// The range in frames; nothing, with a message in error, when a position
// cannot be read or the range is empty.
std::optional<PlaybackRange> songRange(const RangeOptions& options, const SongSource& song,
                                       std::string& error);

// Where the song ends for a loop over the whole song: the start of the bar
// after its last event (a song text), or the last event's block's end.
int64_t songEndFrame(const SongSource& song);

}  // namespace tickwave
