// The MIDI actions that fall due at one engine block, applied in the order of a
// song's events of one tick.
#pragma once

#include <array>
#include <cstdint>

#include "midi/midi_action.h"

namespace tickwave {

// Applies a block's actions channel by channel, and within a channel first the
// parameter changes, then the note-offs, then the note-ons, each kind in the
// order received: the order in which the engine applies a song's events of one
// tick, so actions on the 64-frame grid sound exactly as the same song events.
//
// One exception keeps a note shorter than a block from hanging: a note-off that
// follows a note-on of the same note in the same block, with no later note-on
// of that note there, is carried over to the start of the next block's
// note-offs (for all notes off: a note-off for each such note). A later
// note-on of the note ends the earlier one itself, as a song's note-on does.
//
// Engine is anything with noteOn(channel, note), noteOff(channel, note),
// setParameter(channel, index, value) and noteHeld(channel, note): the engine,
// or a recorder that writes the same operations down as song events.
// Fixed storage; allocates nothing.
class MidiBlock {
 public:
  // Actions held for one block, and note-offs carried to the next; more are
  // dropped (and counted).
  static constexpr int capacity = 1024;

  void add(const MidiAction& action);
  int pendingCount() const { return count_; }
  int carriedCount() const { return carriedCount_; }
  // Whether deliver has anything to do.
  bool busy() const { return count_ + carriedCount_ > 0; }

  // Applies the carried note-offs and the block's actions, and forgets them.
  template <class Engine>
  void deliver(Engine& engine);

  int64_t dropped = 0;

 private:
  // Whether the note-off at index i comes after a note-on of its note in this
  // block with none after it.
  bool carries(int channel, uint8_t note, int i) const;
  void carry(int channel, uint8_t note);
  template <class Engine>
  void applyNoteOffs(Engine& engine, int channel);
  // Moves the carried note-offs collected by deliver into place.
  void finish();

  std::array<MidiAction, capacity> pending_{};
  int count_ = 0;
  std::array<MidiAction, capacity> carried_{};  // note-offs for this block
  int carriedCount_ = 0;
  std::array<MidiAction, capacity> nextCarried_{};  // note-offs for the next block
  int nextCarriedCount_ = 0;
};

template <class Engine>
void MidiBlock::deliver(Engine& engine) {
  if (!busy()) return;
  for (int channel = 0; channel < midiChannelCount; ++channel) {
    for (int i = 0; i < count_; ++i) {
      const MidiAction& a = pending_[i];
      if (a.channel == channel && a.kind == MidiActionKind::ParamChange) {
        engine.setParameter(channel, a.data0, a.data1);
      }
    }
    applyNoteOffs(engine, channel);
    for (int i = 0; i < count_; ++i) {
      const MidiAction& a = pending_[i];
      if (a.channel == channel && a.kind == MidiActionKind::NoteOn) engine.noteOn(channel, a.data0);
    }
  }
  finish();
}

template <class Engine>
void MidiBlock::applyNoteOffs(Engine& engine, int channel) {
  for (int i = 0; i < carriedCount_; ++i) {
    if (carried_[i].channel == channel) engine.noteOff(channel, carried_[i].data0);
  }
  for (int i = 0; i < count_; ++i) {
    const MidiAction& a = pending_[i];
    if (a.channel != channel) continue;
    if (a.kind == MidiActionKind::NoteOff) {
      if (carries(channel, a.data0, i)) {
        carry(channel, a.data0);
      } else {
        engine.noteOff(channel, a.data0);
      }
    } else if (a.kind == MidiActionKind::AllNotesOff) {
      // Ascending note order; each note-off releases the voice recorded for its
      // note, so the order is not heard.
      for (int note = 0; note < 256; ++note) {
        const auto n = static_cast<uint8_t>(note);
        if (engine.noteHeld(channel, n)) engine.noteOff(channel, n);
      }
      for (int j = 0; j < i; ++j) {
        const MidiAction& on = pending_[j];
        if (on.channel == channel && on.kind == MidiActionKind::NoteOn &&
            carries(channel, on.data0, i)) {
          carry(channel, on.data0);
        }
      }
    }
  }
}

}  // namespace tickwave
