// MIDI messages into the engine, a block at a time, as a song's events of one
// tick.
#pragma once

#include <array>
#include <cstdint>

#include "midi/midi_action.h"
#include "midi/midi_decoder.h"

namespace tickwave {

class Synth;

// Collects the MIDI messages that fall due at one engine block and applies them
// before the block renders, in the order in which the engine applies a song's
// events of one tick: channel by channel, first the parameter changes, then the
// note-offs, then the note-ons, each kind in the order received. So MIDI events
// on the 64-frame grid sound exactly as the same events of a song. Holds no
// pointer and allocates nothing; one per engine.
class MidiInput {
 public:
  // Messages held for one block; more are dropped (and counted).
  static constexpr int capacity = 1024;

  // One message: a status byte and its data bytes. Messages the engine does
  // not hear are ignored.
  void receive(const uint8_t* message, int size);
  // A parameter change from elsewhere (a host's parameter), ordered with the
  // messages: channel 0 to 15, index 1 to 45.
  void changeParameter(int channel, int index, uint8_t value);
  // Applies what was received since the last call to the engine and forgets it.
  // Call it before synth.renderBlock().
  void deliver(Synth& synth);

  int pendingCount() const { return pendingCount_; }
  // Messages dropped because a block held capacity already.
  int64_t dropped = 0;

 private:
  void hold(const MidiAction& action);

  MidiDecoder decoder_;
  std::array<MidiAction, capacity> pending_{};
  int pendingCount_ = 0;
};

}  // namespace tickwave
