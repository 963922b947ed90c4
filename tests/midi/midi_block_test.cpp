// MidiBlock's grouped, linear delivery gives exactly the operations of the plain form: every
// channel in turn, a scan of all actions per kind, and a search for each note-off's note-ons.
#include "midi/midi_block.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

namespace tickwave {
namespace {

// Writes every operation down, and keeps which notes hold a voice as the
// engine does.
struct Recorder {
  struct Op {
    char kind;  // 'n' note-on, 'f' note-off, 'p' parameter change
    int channel;
    int data0;
    int data1;
    bool operator==(const Op&) const = default;
  };
  std::vector<Op> ops;
  std::array<std::array<bool, 256>, midiChannelCount> held{};

  void noteOn(int channel, uint8_t note) {
    ops.push_back({'n', channel, note, 0});
    held[channel][note] = true;
  }
  void noteOff(int channel, uint8_t note) {
    ops.push_back({'f', channel, note, 0});
    held[channel][note] = false;
  }
  void setParameter(int channel, int index, uint8_t value) {
    ops.push_back({'p', channel, index, value});
  }
  bool noteHeld(int channel, uint8_t note) const { return held[channel][note]; }
};

// The plain form of one block's delivery: what MidiBlock must do, written
// the simplest way.
class PlainBlock {
 public:
  std::vector<MidiAction> pending;
  std::vector<MidiAction> carried;

  void deliver(Recorder& engine) {
    std::vector<MidiAction> next;
    const auto carries = [&](int channel, uint8_t note, size_t i) {
      bool before = false;
      for (size_t j = 0; j < pending.size(); ++j) {
        const MidiAction& a = pending[j];
        if (a.channel != channel || a.kind != MidiActionKind::NoteOn || a.data0 != note) continue;
        if (j > i) return false;
        before = true;
      }
      return before;
    };
    const auto carry = [&](int channel, uint8_t note) {
      for (const MidiAction& a : next) {
        if (a.channel == channel && a.data0 == note) return;
      }
      next.push_back({MidiActionKind::NoteOff, static_cast<uint8_t>(channel), note, 0});
    };
    for (int c = 0; c < midiChannelCount; ++c) {
      for (const MidiAction& a : pending) {
        if (a.channel == c && a.kind == MidiActionKind::ParamChange)
          engine.setParameter(c, a.data0, a.data1);
      }
      for (const MidiAction& a : carried) {
        if (a.channel == c) engine.noteOff(c, a.data0);
      }
      for (size_t i = 0; i < pending.size(); ++i) {
        const MidiAction& a = pending[i];
        if (a.channel != c) continue;
        if (a.kind == MidiActionKind::NoteOff) {
          if (carries(c, a.data0, i)) {
            carry(c, a.data0);
          } else {
            engine.noteOff(c, a.data0);
          }
        } else if (a.kind == MidiActionKind::AllNotesOff) {
          for (int n = 0; n < 256; ++n) {
            if (engine.noteHeld(c, static_cast<uint8_t>(n)))
              engine.noteOff(c, static_cast<uint8_t>(n));
          }
          for (size_t j = 0; j < i; ++j) {
            const MidiAction& on = pending[j];
            if (on.channel == c && on.kind == MidiActionKind::NoteOn && carries(c, on.data0, i))
              carry(c, on.data0);
          }
        }
      }
      for (const MidiAction& a : pending) {
        if (a.channel == c && a.kind == MidiActionKind::NoteOn) engine.noteOn(c, a.data0);
      }
    }
    carried = next;
    pending.clear();
  }
};

// Blocks of random notes, note-offs, all-notes-offs and parameter changes on
// few channels and notes, so that notes begin and end within blocks, again and
// again, and carried note-offs meet the next block's.
TEST(MidiBlock, DeliversExactlyAsThePlainForm) {
  std::mt19937 random(23);
  for (const int perBlock : {1, 5, 40, 300, 1'000}) {
    auto block = std::make_unique<MidiBlock>();
    PlainBlock plain;
    Recorder fast;
    Recorder slow;
    for (int b = 0; b < 60; ++b) {
      const int count = static_cast<int>(random() % static_cast<unsigned>(perBlock + 1));
      for (int i = 0; i < count; ++i) {
        const auto r = static_cast<unsigned>(random() % 100);
        MidiAction a;
        a.channel = static_cast<uint8_t>(random() % 3 * 7);
        a.data0 = static_cast<uint8_t>(random() % 6 + 40);
        a.kind = r < 45   ? MidiActionKind::NoteOn
                 : r < 90 ? MidiActionKind::NoteOff
                 : r < 93 ? MidiActionKind::AllNotesOff
                          : MidiActionKind::ParamChange;
        if (a.kind == MidiActionKind::ParamChange) {
          a.data0 = static_cast<uint8_t>(random() % 45 + 1);
          a.data1 = static_cast<uint8_t>(random());
        }
        block->add(a);
        plain.pending.push_back(a);
      }
      block->deliver(fast);
      plain.deliver(slow);
      ASSERT_EQ(fast.ops.size(), slow.ops.size()) << perBlock << " per block, block " << b;
      ASSERT_TRUE(fast.ops == slow.ops) << perBlock << " per block, block " << b;
    }
    EXPECT_EQ(block->dropped, 0);
  }
}

}  // namespace
}  // namespace tickwave
