// MIDI messages into the engine, a block at a time.
#include "midi/midi_input.h"

#include "synth/synth.h"

namespace tickwave {

namespace {

// The order of a song's events within one channel and tick.
enum Phase { ParamPhase, NoteOffPhase, NoteOnPhase, phaseCount };

Phase phaseOf(MidiActionKind kind) {
  if (kind == MidiActionKind::ParamChange) return ParamPhase;
  if (kind == MidiActionKind::NoteOn) return NoteOnPhase;
  return NoteOffPhase;  // a note-off or all notes off
}

void apply(const MidiAction& a, Synth& synth) {
  switch (a.kind) {
    case MidiActionKind::NoteOn:
      synth.noteOn(a.channel, a.data0);
      break;
    case MidiActionKind::NoteOff:
      synth.noteOff(a.channel, a.data0);
      break;
    case MidiActionKind::ParamChange:
      synth.setParameter(a.channel, a.data0, a.data1);
      break;
    case MidiActionKind::AllNotesOff:
      // Ascending note order; each note-off releases a different recorded voice
      // (or the same one again, which changes nothing), so the order is not heard.
      for (int note = 0; note < 256; ++note) {
        if (synth.noteHeld(a.channel, static_cast<uint8_t>(note))) {
          synth.noteOff(a.channel, static_cast<uint8_t>(note));
        }
      }
      break;
  }
}

}  // namespace

void MidiInput::receive(const uint8_t* message, int size) {
  MidiAction action;
  if (decoder_.decode(message, size, action)) hold(action);
}

void MidiInput::changeParameter(int channel, int index, uint8_t value) {
  hold({MidiActionKind::ParamChange, static_cast<uint8_t>(channel), static_cast<uint8_t>(index),
        value});
}

void MidiInput::hold(const MidiAction& action) {
  if (pendingCount_ == capacity) {
    ++dropped;
    return;
  }
  pending_[pendingCount_++] = action;
}

void MidiInput::deliver(Synth& synth) {
  if (pendingCount_ == 0) return;
  for (int channel = 0; channel < channelCount; ++channel) {
    for (int phase = 0; phase < phaseCount; ++phase) {
      for (int i = 0; i < pendingCount_; ++i) {
        const MidiAction& a = pending_[i];
        if (a.channel == channel && phaseOf(a.kind) == phase) apply(a, synth);
      }
    }
  }
  pendingCount_ = 0;
}

}  // namespace tickwave
