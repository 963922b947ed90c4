// MIDI messages through MidiInput sound exactly as the same events of a song.
#include "midi/midi_input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fast/synth.h"
#include "support/song_builder.h"
#include "support/started_song.h"

namespace tickwave {
namespace {

using testing::SongBuilder;

// A MIDI message, or (status 0) a host parameter change channel, index, value,
// due at a block.
struct TimedMessage {
  // The block before whose rendering the message is received.
  int block;
  // A MIDI message, or, when bytes[0] is 0, a host change: bytes[1] is the channel, bytes[2] the
  // index and bytes[3] the value.
  std::vector<uint8_t> bytes;
};

struct InputCase {
  std::string name;
  std::vector<TimedMessage> messages;
  // The song's ticks equal the blocks of the messages, because each case expects a message at
  // block b to sound like a song event at tick b.
  std::function<void(SongBuilder&)> song;  // the same events as a song
};

// Four hundred blocks, long enough for the release of the last note-off, at block 115 in
// EveryChannel.
constexpr int renderBlocks = 400;

// Each block gives 2 x blockFrames floats, two per frame, appended in render order.
std::vector<float> renderSong(const SongBuilder& song) {
  auto synth = testing::startSong(song.image());
  std::vector<float> out;
  for (int b = 0; b < renderBlocks; ++b) {
    const float* block = synth->renderBlock();
    out.insert(out.end(), block, block + 2 * blockFrames);
  }
  return out;
}

// Starts from an empty song, so every sound comes from the delivered messages.
std::vector<float> renderMidi(const std::vector<TimedMessage>& messages) {
  auto synth = testing::startSong(SongBuilder().image());
  MidiInput input;
  std::vector<float> out;
  for (int b = 0; b < renderBlocks; ++b) {
    // Messages due at this block are received in vector order, then delivered once, before the
    // block renders.
    for (const TimedMessage& m : messages) {
      if (m.block != b) continue;
      if (m.bytes[0] == 0) {
        input.changeParameter(m.bytes[1], m.bytes[2], m.bytes[3]);
      } else {
        input.receive(m.bytes.data(), static_cast<int>(m.bytes.size()));
      }
    }
    input.deliver(*synth);
    const float* block = synth->renderBlock();
    out.insert(out.end(), block, block + 2 * blockFrames);
  }
  return out;
}

// The four controllers that set parameter index of MIDI channel status & 15.
std::vector<TimedMessage> nrpn(int block, uint8_t status, int index, int value) {
  // Splits the value into 7-bit halves: 200 gives MSB 1 and LSB 72.
  return {{block, {status, 99, 0}},
          {block, {status, 98, static_cast<uint8_t>(index)}},
          {block, {status, 6, static_cast<uint8_t>(value >> 7)}},
          {block, {status, 38, static_cast<uint8_t>(value & 127)}}};
}

// Keeps the order of the parts, because messages of one block are received in that order.
std::vector<TimedMessage> join(std::vector<std::vector<TimedMessage>> parts) {
  std::vector<TimedMessage> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::vector<InputCase> inputCases() {
  return {
      {"NoteOnAndOffOnChannelFour",
       {{2, {0x93, 60, 100}}, {50, {0x83, 60, 0}}},
       [](SongBuilder& s) { s.note(3, 36, 2, 50); }},
      {"NoteOnOfVelocityZeroEndsTheNote",
       {{0, {0x90, 57, 80}}, {30, {0x90, 57, 0}}},
       [](SongBuilder& s) { s.note(0, 33, 0, 30); }},
      {"NrpnSpreadOverBlocksChangesAtTheLastByte",
       join({{{0, {0x91, 69, 1}}},
             {{10, {0xB1, 99, 0}}, {12, {0xB1, 98, 31}}, {15, {0xB1, 6, 0}}, {20, {0xB1, 38, 40}}},
             nrpn(60, 0xB1, 38, 200)}),
       [](SongBuilder& s) {
         // The cutoff changes at block 20, when the data-entry LSB arrives, not at block 10, when
         // the selection starts. MIDI note 69 becomes engine note 45.
         s.noteOn(1, 45, 0)
             .change(1, ParamId::LowpassCutoff, 40, 20)
             .change(1, ParamId::ChannelGain, 200, 60);
       }},
      {"AllNotesOffReleasesEveryHeldNote",
       {{0, {0x92, 48, 9}},
        {0, {0x92, 52, 9}},
        {0, {0x92, 55, 9}},
        {10, {0x82, 52, 0}},
        {30, {0xB2, 123, 0}}},
       [](SongBuilder& s) {
         // All-notes-off releases only notes 24 and 31, since note 28 was already off at block 10.
         s.noteOn(2, 24, 0)
             .noteOn(2, 28, 0)
             .noteOn(2, 31, 0)
             .noteOff(2, 28, 10)
             .noteOff(2, 24, 30)
             .noteOff(2, 31, 30);
       }},
      {"AllSoundOffReleasesAsAllNotesOff",
       {{0, {0x9C, 60, 9}}, {0, {0x9D, 62, 9}}, {40, {0xBC, 120, 0}}},
       [](SongBuilder& s) { s.noteOn(12, 36, 0).noteOn(13, 38, 0).noteOff(12, 36, 40); }},
      {"ANoteRetriggeredAndEndedInOneBlockEndsAtTheNextBlock",
       {{0, {0x90, 60, 9}}, {5, {0x90, 60, 9}}, {5, {0x80, 60, 0}}},
       [](SongBuilder& s) { s.noteOn(0, 36, 0).noteOn(0, 36, 5).noteOff(0, 36, 6); }},
      {"ANoteShorterThanABlockEndsAtTheNextBlock",
       {{3, {0x96, 60, 9}}, {3, {0x86, 60, 0}}},
       [](SongBuilder& s) { s.note(6, 36, 3, 4); }},
      {"AllNotesOffAfterANoteOnInOneBlockEndsItAtTheNextBlock",
       {{0, {0x96, 50, 9}}, {8, {0x96, 60, 9}}, {8, {0xB6, 123, 0}}, {8, {0x96, 62, 9}}},
       [](SongBuilder& s) { s.note(6, 26, 0, 8).note(6, 36, 8, 9).noteOn(6, 38, 8); }},
      {"ANoteOnAfterItsShortNoteEndsTheShortNote",
       {{3, {0x97, 60, 9}}, {3, {0x87, 60, 0}}, {3, {0x97, 60, 9}}, {40, {0x87, 60, 0}}},
       [](SongBuilder& s) { s.noteOn(7, 36, 3).noteOff(7, 36, 3).note(7, 36, 3, 40); }},
      {"AParameterAfterANoteOnInOneBlockComesFirst",
       join({{{10, {0x94, 64, 9}}}, nrpn(10, 0xB4, 12, 5)}),
       [](SongBuilder& s) { s.noteOn(4, 40, 10).change(4, ParamId::AmpEnvAttack, 5, 10); }},
      {"HostParameterChangesAreOrderedWithTheMessages",
       {{0, {0x95, 64, 9}}, {0, {0, 5, 16, 90}}, {20, {0x85, 64, 0}}},
       [](SongBuilder& s) { s.change(5, ParamId::AmpEnvRelease, 90, 0).note(5, 40, 0, 20); }},
      {"EveryChannel",
       [] {
         // Channel c plays note 40 + c from block c to block 100 + c, which is engine note 16 + c.
         std::vector<TimedMessage> m;
         for (uint8_t c = 0; c < 16; ++c) {
           m.push_back({c, {static_cast<uint8_t>(0x90 | c), static_cast<uint8_t>(40 + c), 1}});
           m.push_back(
               {100 + c, {static_cast<uint8_t>(0x80 | c), static_cast<uint8_t>(40 + c), 0}});
         }
         return m;
       }(),
       [](SongBuilder& s) {
         for (int c = 0; c < 16; ++c) s.note(c, static_cast<uint8_t>(16 + c), c, 100 + c);
       }},
  };
}

// The expected song is rebuilt for each case, because SongBuilder collects the case's events
// through the callback.
TEST(MidiInput, MessagesSoundAsTheSameSongEventsBitForBit) {
  for (const InputCase& c : inputCases()) {
    SCOPED_TRACE(c.name);
    SongBuilder song;
    c.song(song);
    const std::vector<float> expected = renderSong(song);
    const std::vector<float> got = renderMidi(c.messages);
    ASSERT_EQ(got.size(), expected.size());
    // memcmp compares bits, so even a 0 against a -0 counts as a difference.
    EXPECT_EQ(std::memcmp(got.data(), expected.data(), got.size() * sizeof(float)), 0);
    // Something sounded, so the comparison compares sound.
    bool loud = false;
    // A silent render on both sides would match trivially, so the expected output must hold a
    // nonzero sample.
    for (float v : expected) loud = loud || v != 0;
    EXPECT_TRUE(loud);
  }
}

TEST(MidiInput, ABlockHoldsCapacityActionsAndCountsTheRest) {
  auto synth = testing::startSong(SongBuilder().image());
  MidiInput input;
  const uint8_t on[3] = {0x90, 60, 1};
  // capacity + 3 note-ons are received without a deliver in between, so the block fills up.
  for (int i = 0; i < MidiBlock::capacity + 3; ++i) input.receive(on, 3);
  EXPECT_EQ(input.block().pendingCount(), MidiBlock::capacity);
  // The three actions beyond capacity are counted as dropped and not kept.
  EXPECT_EQ(input.block().dropped, 3);
  input.deliver(*synth);
  // Delivering empties the block.
  EXPECT_EQ(input.block().pendingCount(), 0);
  // MIDI note 60 on channel 1 is held as engine note 36 on channel 0.
  EXPECT_TRUE(synth->noteHeld(0, 36));
}

}  // namespace
}  // namespace tickwave
