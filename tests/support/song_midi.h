// A song's events as the MIDI messages a host would send the instrument plugin.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "midi/midi_decoder.h"

namespace tickwave::testing {

// One three-byte channel message at an absolute frame (44,100 Hz).
struct MidiAtFrame {
  int64_t frame = 0;
  uint8_t bytes[3] = {};
};

// The events of the first ticks of a song image, in the order the sequencer
// delivers them, each at frame tick * 64: note-on (velocity 100), note-off
// (alternately 0x80 and a note-on of velocity 0), parameter change as NRPN (CC
// 99 = 0, CC 98 = index, CC 6 = value >> 7, CC 38 = value & 127). Nothing when
// an event cannot be said in MIDI (a note above 103, a parameter index above 127).
std::optional<std::vector<MidiAtFrame>> songAsMidi(const std::vector<uint8_t>& image,
                                                   int64_t ticks);

// The song's sixteen instrument blocks, channel after channel (736 bytes).
std::vector<uint8_t> songParams(const std::vector<uint8_t>& image);

}  // namespace tickwave::testing
