// A MIDI file's messages turned into a song's events, exactly as the engine
// would apply the same messages through MidiInput.
#pragma once

#include <cstdint>
#include <string>

#include "midi/midi_file.h"
#include "songtext/song_data.h"

namespace tickwave {

// The messages of a file that the engine does not hear, by kind.
struct DroppedMidi {
  int programChanges = 0;
  int pitchBends = 0;
  int otherControllers = 0;  // control changes other than the parameter and note-off ones
  int aftertouch = 0;        // polyphonic and channel pressure
  int velocities = 0;        // note-ons whose velocity is not heard (every one)
  int sysex = 0;
};

struct MidiSong {
  SongData song;
  int offGrid = 0;   // messages heard by the engine that lie between two ticks
  int lowNotes = 0;  // note-ons below MIDI note 24, which have no engine note
  DroppedMidi dropped;
  // songOnRows: messages moved to the nearest sixteenth, and the largest move
  // from its time in the file of a message on a sixteenth (the rows' tempo error).
  int offSixteenths = 0;
  double maxShiftMs = 0;
  std::string error;  // a song image cannot hold the result; the song is then unusable
  bool ok() const { return error.empty(); }
};

// The events of each channel's track are those MidiInput would apply at each
// tick, in the same order; the instruments (parameter blocks and names) come
// from instruments, whose events are not used.
MidiSong songFromMidi(const MidiFileEvents& file, const SongData& instruments);

// The same on rows of rowTicks ticks, one row a sixteenth note: each message
// moves to the row of the sixteenth nearest its place in the file's own ticks
// (halves later), so that row R starts at tick R * rowTicks. A note-off that
// the engine would hear a tick after its row (its note started on the same
// tick) moves on to the next row. The file must be timed in quarter notes.
MidiSong songOnRows(const MidiFileEvents& file, const SongData& instruments, int64_t rowTicks);

}  // namespace tickwave
