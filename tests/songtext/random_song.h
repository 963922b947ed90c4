// Seeded random songs for round-trip tests: musical streams the readable form
// should carry, and odd ones that only an event list can.
#pragma once

#include <random>

#include "songtext/song_data.h"

namespace tickwave::testing {

// One event: its two data bytes and its tick.
SongEvent event(uint8_t data0, uint8_t data1, int32_t tick);

// A song whose every stream is in the readable form's reach: ticks in order and
// on one grid, note-offs of a tick by note number, reserved bytes zero, no
// negative counts. Notes overlap, repeat, form chords and stand alone.
SongData randomMusicalSong(std::mt19937& rng);

// A song mixing musical streams with odd ones: ticks out of order or at the
// ends of the 32-bit range, duplicate events, negative counts, nonzero reserved
// bytes, second bytes in note-offs, note 255, parameter indices 0 and above 45
// with values above 127, names and parameter blocks of any bytes.
SongData randomOddSong(std::mt19937& rng);

}  // namespace tickwave::testing
