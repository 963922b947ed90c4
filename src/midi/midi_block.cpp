// The MIDI actions that fall due at one engine block.
#include "midi/midi_block.h"

namespace tickwave {

void MidiBlock::add(const MidiAction& action) {
  if (count_ == capacity) {
    ++dropped;
    return;
  }
  pending_[count_++] = action;
}

bool MidiBlock::carries(int channel, uint8_t note, int i) const {
  bool before = false;
  for (int j = 0; j < count_; ++j) {
    const MidiAction& a = pending_[j];
    if (a.channel != channel || a.kind != MidiActionKind::NoteOn || a.data0 != note) continue;
    if (j > i) return false;
    before = true;
  }
  return before;
}

void MidiBlock::carry(int channel, uint8_t note) {
  for (int i = 0; i < nextCarriedCount_; ++i) {
    if (nextCarried_[i].channel == channel && nextCarried_[i].data0 == note) return;
  }
  if (nextCarriedCount_ == capacity) {
    ++dropped;
    return;
  }
  nextCarried_[nextCarriedCount_++] = {MidiActionKind::NoteOff, static_cast<uint8_t>(channel), note,
                                       0};
}

void MidiBlock::finish() {
  for (int i = 0; i < nextCarriedCount_; ++i) carried_[i] = nextCarried_[i];
  carriedCount_ = nextCarriedCount_;
  nextCarriedCount_ = 0;
  count_ = 0;
}

}  // namespace tickwave
