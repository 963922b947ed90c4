// The --from and --to options: a range of a song in frames.
#include "tools/song_range.h"

#include <CLI/CLI.hpp>

#include "compose/song_position.h"
#include "tools/song_summary.h"

namespace tickwave {

// Only binds the two strings, kept as typed and empty when absent; songRange later turns them into
// frames, because that needs the song's timing.
void addRangeOptions(CLI::App& cmd, RangeOptions& options) {
  const char* forms =
      ": a bar (13 is the start of bar 13, 13.3 its third beat, counted from 1) in a song text, or "
      "a time (1:05.5, minutes and seconds)";
  cmd.add_option("--from", options.from, std::string("Start here") + forms);
  cmd.add_option("--to", options.to, std::string("End here (not included)") + forms);
}

// Reads --from first, then --to, against song.timing. When --from is omitted, --to is compared
// with range.from as PlaybackRange leaves it, and the message calls that "the start".
std::optional<PlaybackRange> songRange(const RangeOptions& options, const SongSource& song,
                                       std::string& error) {
  PlaybackRange range;
  if (!options.from.empty()) {
    const auto from = parsePosition(options.from, song.timing, error);
    if (!from) return std::nullopt;
    range.from = *from;
  }
  if (!options.to.empty()) {
    const auto to = parsePosition(options.to, song.timing, error);
    if (!to) return std::nullopt;
    // Equal positions are refused too, so --from 1:00 --to 1:00 fails rather than giving an empty
    // range.
    if (*to <= range.from) {
      error = "--to " + options.to + " is not after --from " +
              (options.from.empty() ? std::string("the start") : options.from);
      return std::nullopt;
    }
    range.to = *to;
  }
  // A range past the end would render silence only: the song lasts to its last
  // event and the 5 s tail that render gives it.
  const int64_t end = summarizeSong(song.image).framesWithTail(5.0);
  const auto outside = [&](const std::string& option, const std::string& position) {
    error = option + " " + position + " lies outside the song, which lasts " +
            describeFrame(end, song.timing) + " with its 5 s tail";
  };
  // Only a --from given on the command line is checked. A --from equal to end is refused, since
  // nothing would be left to render.
  if (range.from >= end && !options.from.empty()) {
    outside("--from", options.from);
    return std::nullopt;
  }
  // A --to equal to end is accepted, because the range stops before its end frame.
  if (range.to && *range.to > end) {
    outside("--to", options.to);
    return std::nullopt;
  }
  return range;
}

// With bars, the end is rounded up to the start of the bar after the last event's bar: an event in
// bar 12 ends the loop at tickOfBar({13, 1}) * blockFrames. Without bars, a last tick of 99 gives
// 100 * blockFrames. A song with no events, or whose last tick is not above 0, is treated as
// having its last event at tick 0.
int64_t songEndFrame(const SongSource& song) {
  const SongSummary summary = summarizeSong(song.image);
  const int64_t last = summary.hasEvents && summary.lastTick > 0 ? summary.lastTick : 0;
  if (song.timing.hasRows()) {
    BarBeat bar = song.timing.barBeatAt(last);
    return song.timing.tickOfBar({bar.bar + 1, 1}) * blockFrames;
  }
  return (last + 1) * blockFrames;
}

}  // namespace tickwave
