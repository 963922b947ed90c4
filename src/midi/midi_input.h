// MIDI messages into the engine, a block at a time, as a song's events of one
// tick.
#pragma once

#include <cstdint>

#include "midi/midi_block.h"
#include "midi/midi_decoder.h"

namespace tickwave {

class Synth;

// Reads MIDI messages into actions and holds them until the block they fall due
// at; deliver applies them before that block renders, in the order MidiBlock
// gives. MIDI events on the 64-frame grid sound exactly as the same events of a
// song. Allocates nothing; one per engine.
class MidiInput {
 public:
  // One message: a status byte and its data bytes. Messages the engine does
  // not hear are ignored.
  void receive(const uint8_t* message, int size);
  // The same, giving what the message asks of the engine in action, if
  // anything (then true).
  bool receive(const uint8_t* message, int size, MidiAction& action);
  // A parameter change from elsewhere (a host's parameter), ordered with the
  // messages as a parameter change by NRPN: channel 0 to 15, index 1 to 45.
  void changeParameter(int channel, int index, uint8_t value);
  // Applies what fell due to the engine. Call it before every
  // synth.renderBlock(), so that note-offs carried to the next block land.
  void deliver(Synth& synth);
  // Forgets the parameter-number selections, the pending actions and the
  // carried note-offs: as constructed.
  void reset();

  const MidiBlock& block() const { return block_; }

 private:
  MidiDecoder decoder_;
  MidiBlock block_;
};

}  // namespace tickwave
