// A MIDI file's messages turned into a song's events, exactly as the engine
// would apply the same messages through MidiInput.
#pragma once

#include <cstdint>
#include <string>

#include "midi/midi_file.h"
#include "songtext/song_data.h"

namespace tickwave {

struct MidiSong {
  SongData song;
  int offGrid = 0;    // messages heard by the engine that lie between two ticks
  int lowNotes = 0;   // note-ons below MIDI note 24, which have no engine note
  std::string error;  // a song image cannot hold the result; the song is then unusable
  bool ok() const { return error.empty(); }
};

// The events of each channel's track are those MidiInput would apply at each
// tick, in the same order; the instruments (parameter blocks and names) come
// from instruments, whose events are not used.
MidiSong songFromMidi(const MidiFileEvents& file, const SongData& instruments);

}  // namespace tickwave
