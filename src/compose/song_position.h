// Positions on the command line: a bar and beat of a song text, or a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "songtext/song_timing.h"

namespace tickwave {

// "13" is the start of bar 13, "13.3" its third beat (bars and beats counted
// from 1); "1:05.5" is 1 min 5.5 s, frame round(65.5 × 44,100). Returns the
// song frame, or nothing with a one-line message in error. A song image has
// no rows (timing.hasRows() is false): there only times are positions.
std::optional<int64_t> parsePosition(std::string_view text, const SongTiming& timing,
                                     std::string& error);

// "tick 1234 · 13.3 · 0:12.34": the tick, the bar and beat when the song has
// rows, and the time in minutes and seconds.
std::string describeTick(int64_t tick, const SongTiming& timing);

// The time of a tick as m:ss.ss.
std::string formatTime(double seconds);

// A time to the millisecond: m:ss.sss.
std::string formatPreciseTime(double seconds);

// "16.2.3": bar 16, its beat 2, that beat's row 3 (all counted from 1) of the
// row in which the tick falls; needs rows.
std::string formatBarBeatRow(int64_t tick, const SongTiming& timing);

// "bar 16.2.3 (0:28.694)" for a song with rows, "0:28.694" without.
std::string describeFrame(int64_t frame, const SongTiming& timing);

}  // namespace tickwave
