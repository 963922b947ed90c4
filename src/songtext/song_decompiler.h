// SongData to a song text that compiles back to exactly the same image.
#pragma once

#include <cstdint>
#include <string>

#include "songtext/song_data.h"

namespace tickwave {

// Writes the readable form where it can: one row length for the whole song (the
// largest that every event falls on), notes with lengths, parameter changes as
// "set", and bars that recur as patterns. A stream the readable form cannot
// reproduce (out of tick order, nonzero reserved bytes, a second byte in a
// note-off, a negative count) is listed event by event in a "stream" block.
// The result is compiled and compared before it is returned; should it ever
// differ, every stream is listed event by event instead.
std::string decompileSong(const SongData& song);

// The readable form on rows of rowTicks ticks, which every event must fall on,
// with bars of 16 rows: tracks place their bars as "at bar 13" (beats as
// "at bar 13.3"), and tempoLine ("tempo 120 bpm") stands for the tempo.
// Compiled and compared as decompileSong does.
std::string decompileSongInBars(const SongData& song, int64_t rowTicks,
                                const std::string& tempoLine);

// Every stream event by event, in stored order: the raw view of an image.
std::string decompileSongAsEventLists(const SongData& song);

}  // namespace tickwave
