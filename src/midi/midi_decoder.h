// Reads MIDI channel messages into engine actions, keeping each channel's
// parameter-number selection between messages.
#pragma once

#include <array>
#include <cstdint>

#include "midi/midi_action.h"

namespace tickwave {

// MIDI note n sounds as the engine's note n - 24, at the same pitch (note 69,
// A4, is the engine's 45 at 440 Hz); MIDI notes 0 to 23 have no engine note.
inline constexpr int midiNoteOffset = 24;

// The controllers the decoder reads.
enum MidiController : uint8_t {
  DataEntryMsb = 6,
  DataEntryLsb = 38,
  NrpnLsb = 98,
  NrpnMsb = 99,
  RpnLsb = 100,
  RpnMsb = 101,
  AllSoundOff = 120,
  AllNotesOff = 123,
};

// MIDI channel n (1 to 16; status nibble n - 1) acts on the engine's channel
// n - 1. A parameter change is a non-registered parameter number (NRPN): CC 99
// = 0 and CC 98 = the parameter index (1 to 45) select it, CC 6 gives the value's
// upper seven bits and CC 38 its lower seven; CC 38 applies MSB x 128 + LSB,
// held to 255. Allocation-free; one decoder per MIDI stream.
class MidiDecoder {
 public:
  // message: a status byte and its data bytes (no running status). True when
  // the message asks something of the engine, written to out; false for every
  // other message (system messages, unmapped controllers, short messages).
  bool decode(const uint8_t* message, int size, MidiAction& out);

 private:
  // Selection and data entry of one MIDI channel; -1: not given.
  struct Selection {
    int numberMsb = -1;
    int numberLsb = -1;
    int dataMsb = 0;  // of the last CC 6 since the number was selected
  };
  bool controlChange(int channel, uint8_t controller, uint8_t value, MidiAction& out);

  std::array<Selection, midiChannelCount> selections_{};
};

}  // namespace tickwave
