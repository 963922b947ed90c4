// What one MIDI channel message asks of the engine, in the engine's terms.
#pragma once

#include <cstdint>

namespace tickwave {

// MIDI channels 1 to 16, which play the engine's channels 0 to 15.
inline constexpr int midiChannelCount = 16;

enum class MidiActionKind : uint8_t {
  NoteOn,       // data0: the engine's note number
  NoteOff,      // data0: the engine's note number
  ParamChange,  // data0: parameter index 1 to 45, data1: value 0 to 255
  AllNotesOff,  // a note-off for every note the channel holds
};

struct MidiAction {
  MidiActionKind kind = MidiActionKind::NoteOn;
  uint8_t channel = 0;  // the engine's channel, 0 to 15
  uint8_t data0 = 0;
  uint8_t data1 = 0;
};

}  // namespace tickwave
