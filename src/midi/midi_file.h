// A standard MIDI file read into channel messages placed on the engine's tick
// grid, its tempo map honoured.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tickwave {

// One channel message of the file at its place on the grid of 64-frame ticks
// at 44,100 Hz.
struct TimedMidiMessage {
  int64_t tick = 0;    // eventBlock of the frame nearest its time (halves later)
  bool onGrid = true;  // that frame starts a tick
  uint8_t bytes[3] = {0, 0, 0};
  int size = 0;
};

struct MidiFileEvents {
  // Every note, controller and other channel message, in the order they play:
  // by time, then by track, then as stored in the track.
  std::vector<TimedMidiMessage> messages;
};

// Reads a format 0 or 1 file from its bytes. Times follow the file's tempo
// changes, whichever track holds them (120 BPM until the first), or its SMPTE
// frames. False with a message in error when the file cannot be read.
bool readMidiFile(const std::string& bytes, MidiFileEvents& out, std::string& error);

}  // namespace tickwave
