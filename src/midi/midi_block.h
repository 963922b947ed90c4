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
// Fixed storage; allocates nothing. A block's work is linear in its actions:
// they are grouped by channel once, and each note's last note-on in the block
// is looked up instead of searched for (an all-notes-off also looks at the
// channel's 256 notes).
class MidiBlock {
 public:
  // Actions held for one block, and note-offs carried to the next; more are
  // dropped (and counted).
  static constexpr int capacity = 4096;

  MidiBlock();
  void add(const MidiAction& action);
  int pendingCount() const { return count_; }
  int carriedCount() const { return carriedCount_; }
  // Whether deliver has anything to do.
  bool busy() const { return count_ + carriedCount_ > 0; }

  // Forgets the pending actions and the carried note-offs.
  void clear();

  // Applies the carried note-offs and the block's actions, and forgets them.
  template <class Engine>
  void deliver(Engine& engine);

  int64_t dropped = 0;

 private:
  static constexpr int noteCount = 256;
  // Groups the actions and the carried note-offs by channel, keeping their
  // order, and records each note's last note-on.
  void group();
  // Whether the note-off at index i comes after a note-on of its note in this
  // block with none after it.
  bool carries(int channel, uint8_t note, int i) const {
    const int16_t last = lastOn_[channel][note];
    return last >= 0 && last < i;
  }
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
  // Set while deliver runs. Indices into pending_ (and carried_), channel by
  // channel: channel c's are order_[start_[c]] to order_[start_[c + 1] - 1].
  std::array<int16_t, capacity> order_{};
  std::array<int, midiChannelCount + 1> start_{};
  std::array<int16_t, capacity> carriedOrder_{};
  std::array<int, midiChannelCount + 1> carriedStart_{};
  // The index of each note's last note-on in pending_, or -1; [channel][note].
  std::array<std::array<int16_t, noteCount>, midiChannelCount> lastOn_{};
  // Notes already in nextCarried_; [channel][note].
  std::array<std::array<bool, noteCount>, midiChannelCount> carriedNext_{};
  // The channel's distinct notes with a note-on so far, in order of their
  // first note-on, while its note-offs are applied.
  std::array<uint8_t, noteCount> notesOn_{};
  int notesOnCount_ = 0;
  std::array<bool, noteCount> noteOnSeen_{};
};

template <class Engine>
void MidiBlock::deliver(Engine& engine) {
  if (!busy()) return;
  group();
  for (int channel = 0; channel < midiChannelCount; ++channel) {
    for (int k = start_[channel]; k < start_[channel + 1]; ++k) {
      const MidiAction& a = pending_[order_[k]];
      if (a.kind == MidiActionKind::ParamChange) engine.setParameter(channel, a.data0, a.data1);
    }
    applyNoteOffs(engine, channel);
    for (int k = start_[channel]; k < start_[channel + 1]; ++k) {
      const MidiAction& a = pending_[order_[k]];
      if (a.kind == MidiActionKind::NoteOn) engine.noteOn(channel, a.data0);
    }
  }
  finish();
}

template <class Engine>
void MidiBlock::applyNoteOffs(Engine& engine, int channel) {
  for (int k = carriedStart_[channel]; k < carriedStart_[channel + 1]; ++k) {
    engine.noteOff(channel, carried_[carriedOrder_[k]].data0);
  }
  for (int k = start_[channel]; k < start_[channel + 1]; ++k) {
    const int i = order_[k];
    const MidiAction& a = pending_[i];
    if (a.kind == MidiActionKind::NoteOn) {
      if (!noteOnSeen_[a.data0]) {
        noteOnSeen_[a.data0] = true;
        notesOn_[notesOnCount_++] = a.data0;
      }
    } else if (a.kind == MidiActionKind::NoteOff) {
      if (carries(channel, a.data0, i)) {
        carry(channel, a.data0);
      } else {
        engine.noteOff(channel, a.data0);
      }
    } else if (a.kind == MidiActionKind::AllNotesOff) {
      // Ascending note order; each note-off releases the voice recorded for its
      // note, so the order is not heard.
      for (int note = 0; note < noteCount; ++note) {
        const auto n = static_cast<uint8_t>(note);
        if (engine.noteHeld(channel, n)) engine.noteOff(channel, n);
      }
      // The notes begun before it in this block and not begun again after it.
      for (int j = 0; j < notesOnCount_; ++j) {
        if (carries(channel, notesOn_[j], i)) carry(channel, notesOn_[j]);
      }
    }
  }
  for (int j = 0; j < notesOnCount_; ++j) noteOnSeen_[notesOn_[j]] = false;
  notesOnCount_ = 0;
}

}  // namespace tickwave
