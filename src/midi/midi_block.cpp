// The MIDI actions that fall due at one engine block.
#include "midi/midi_block.h"

namespace tickwave {

MidiBlock::MidiBlock() {
  // -1 marks a note with no note-on among the pending actions; group sets entries and finish
  // restores them.
  for (auto& notes : lastOn_) notes.fill(-1);
}

void MidiBlock::add(const MidiAction& action) {
  // Once capacity actions are pending, further actions are dropped and counted rather than
  // overwriting earlier ones.
  if (count_ == capacity) {
    ++dropped;
    return;
  }
  pending_[count_++] = action;
}

void MidiBlock::clear() {
  count_ = 0;  // lastOn_ is all -1 between blocks
  carriedCount_ = 0;
}

namespace {

// A stable counting sort of indices 0 to count - 1 by their actions' channel.
template <class Actions, class Order, class Starts>
void groupByChannel(const Actions& actions, int count, Order& order, Starts& start) {
  start.fill(0);
  // Counts land one slot up, so after the prefix sums start[c] is channel c's first position; e.g.
  // channels 2, 0, 2 give order 1, 0, 2.
  for (int i = 0; i < count; ++i) ++start[actions[i].channel + 1];
  for (int c = 0; c < midiChannelCount; ++c) start[c + 1] += start[c];
  Starts next = start;
  for (int i = 0; i < count; ++i) order[next[actions[i].channel]++] = static_cast<int16_t>(i);
}

}  // namespace

void MidiBlock::group() {
  groupByChannel(pending_, count_, order_, start_);
  groupByChannel(carried_, carriedCount_, carriedOrder_, carriedStart_);
  // Later note-ons overwrite earlier ones, so each entry ends as the index of that note's last
  // note-on in pending_.
  for (int i = 0; i < count_; ++i) {
    const MidiAction& a = pending_[i];
    if (a.kind == MidiActionKind::NoteOn) lastOn_[a.channel][a.data0] = static_cast<int16_t>(i);
  }
}

void MidiBlock::carry(int channel, uint8_t note) {
  // carriedNext_ keeps at most one queued note-off per channel and note for the next block.
  if (carriedNext_[channel][note]) return;
  if (nextCarriedCount_ == capacity) {
    ++dropped;
    return;
  }
  carriedNext_[channel][note] = true;
  nextCarried_[nextCarriedCount_++] = {MidiActionKind::NoteOff, static_cast<uint8_t>(channel), note,
                                       0};
}

void MidiBlock::finish() {
  // Only the entries group set are reset, which returns lastOn_ to all -1 without clearing the
  // whole table.
  for (int i = 0; i < count_; ++i) {
    const MidiAction& a = pending_[i];
    if (a.kind == MidiActionKind::NoteOn) lastOn_[a.channel][a.data0] = -1;
  }
  // The queued note-offs become carried_, and their flags are cleared so carry can queue them
  // again.
  for (int i = 0; i < nextCarriedCount_; ++i) {
    const MidiAction& a = nextCarried_[i];
    carriedNext_[a.channel][a.data0] = false;
    carried_[i] = a;
  }
  carriedCount_ = nextCarriedCount_;
  nextCarriedCount_ = 0;
  count_ = 0;
}

}  // namespace tickwave
