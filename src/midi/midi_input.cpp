// MIDI messages into the engine, a block at a time.
#include "midi/midi_input.h"

#include "fast/synth.h"

namespace tickwave {

// Decodes into a local action that is then discarded; only the queuing into the block matters
// here.
void MidiInput::receive(const uint8_t* message, int size) {
  MidiAction action;
  receive(message, size, action);
}

bool MidiInput::receive(const uint8_t* message, int size, MidiAction& action) {
  if (!decoder_.decode(message, size, action)) return false;
  block_.add(action);
  return true;
}

void MidiInput::reset() {
  // A fresh decoder forgets every channel's NRPN selection, so data entry after reset needs CC 99
  // and 98 again.
  decoder_ = MidiDecoder{};
  block_.clear();
}

void MidiInput::changeParameter(int channel, int index, uint8_t value) {
  // Bypasses the decoder, so no selection is needed.
  block_.add({MidiActionKind::ParamChange, static_cast<uint8_t>(channel),
              static_cast<uint8_t>(index), value});
}

void MidiInput::deliver(Synth& synth) {
  block_.deliver(synth);
}

}  // namespace tickwave
