// MIDI messages read into engine actions: notes, controllers and parameter numbers.
#include "midi/midi_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tickwave {
namespace {

using Message = std::vector<uint8_t>;
using K = MidiActionKind;

// Each case runs on a fresh decoder from decodeAll, so a parameter-number selection made by one
// message carries over only to the later messages of the same case.
struct DecodeCase {
  std::string name;
  std::vector<Message> messages;  // fed in order to one decoder
  std::vector<MidiAction> expected;
};

// Compares all four fields, data1 included, so note actions must carry 0 in data1 to match the
// expected actions.
bool operator==(const MidiAction& a, const MidiAction& b) {
  return a.kind == b.kind && a.channel == b.channel && a.data0 == b.data0 && a.data1 == b.data1;
}

// Runs every message through one decoder in order and keeps an action only when decode returns
// true. A message that only changes the decoder's state, such as controller 99 or 98, therefore
// adds nothing to the output.
std::vector<MidiAction> decodeAll(const std::vector<Message>& messages) {
  MidiDecoder decoder;
  std::vector<MidiAction> out;
  for (const Message& m : messages) {
    MidiAction a;
    if (decoder.decode(m.data(), static_cast<int>(m.size()), a)) out.push_back(a);
  }
  return out;
}

// Worked example: 0x90 is a note-on of MIDI channel 1, whose low four bits give engine channel 0,
// and note 69 - 24 gives 45. Parameter values are data-entry MSB x 128 + LSB, so 1 x 128 + 72 =
// 200, and 127 x 128 + 127 = 16,383 is held to 255. Only indices 1 to 45, selected with controller
// 99 at 0, select a parameter.
const std::vector<DecodeCase> decodeCases = {
    {"NoteOnOfChannelOneIsEngineChannelZeroTwoOctavesDown",
     {{0x90, 69, 100}},
     {{K::NoteOn, 0, 45, 0}}},
    {"VelocityIsNotHeard",
     {{0x93, 60, 1}, {0x93, 60, 127}},
     {{K::NoteOn, 3, 36, 0}, {K::NoteOn, 3, 36, 0}}},
    {"NoteOnOfVelocityZeroIsANoteOff", {{0x95, 60, 0}}, {{K::NoteOff, 5, 36, 0}}},
    {"NoteOffOfChannelSixteen", {{0x8F, 127, 64}}, {{K::NoteOff, 15, 103, 0}}},
    {"LowestNoteIsTwentyFour",
     {{0x90, 23, 100}, {0x80, 23, 0}, {0x90, 24, 100}},
     {{K::NoteOn, 0, 0, 0}}},
    {"AllNotesOff", {{0xB7, 123, 0}}, {{K::AllNotesOff, 7, 0, 0}}},
    {"AllSoundOffIsAllNotesOff", {{0xB2, 120, 0}}, {{K::AllNotesOff, 2, 0, 0}}},
    {"NrpnAppliesOnDataEntryLsb",
     {{0xB4, 99, 0}, {0xB4, 98, 31}, {0xB4, 6, 0}, {0xB4, 38, 90}},
     {{K::ParamChange, 4, 31, 90}}},
    {"NrpnValueAbove127",
     {{0xB0, 99, 0}, {0xB0, 98, 38}, {0xB0, 6, 1}, {0xB0, 38, 72}},
     {{K::ParamChange, 0, 38, 200}}},
    {"NrpnValueHeldTo255",
     {{0xB0, 99, 0}, {0xB0, 98, 45}, {0xB0, 6, 127}, {0xB0, 38, 127}},
     {{K::ParamChange, 0, 45, 255}}},
    {"NrpnDataMsbAloneAppliesNothing", {{0xB0, 99, 0}, {0xB0, 98, 5}, {0xB0, 6, 1}}, {}},
    {"NrpnSelectionStaysForTheNextValues",
     {{0xB1, 99, 0}, {0xB1, 98, 9}, {0xB1, 6, 0}, {0xB1, 38, 10}, {0xB1, 38, 20}},
     {{K::ParamChange, 1, 9, 10}, {K::ParamChange, 1, 9, 20}}},
    {"NewNumberForgetsTheDataMsb",
     {{0xB0, 99, 0}, {0xB0, 98, 9}, {0xB0, 6, 1}, {0xB0, 98, 10}, {0xB0, 38, 3}},
     {{K::ParamChange, 0, 10, 3}}},
    {"SelectionIsPerChannel",
     {{0xB0, 99, 0}, {0xB0, 98, 9}, {0xB1, 6, 0}, {0xB1, 38, 3}, {0xB0, 38, 4}},
     {{K::ParamChange, 0, 9, 4}}},
    {"NrpnMsbOtherThanZeroSelectsNothing", {{0xB0, 99, 1}, {0xB0, 98, 9}, {0xB0, 38, 3}}, {}},
    {"IndexZeroAndAbove45SelectNothing",
     {{0xB0, 99, 0}, {0xB0, 98, 0}, {0xB0, 38, 3}, {0xB0, 98, 46}, {0xB0, 38, 3}},
     {}},
    {"NoNumberSelectedAppliesNothing", {{0xB0, 6, 0}, {0xB0, 38, 3}}, {}},
    {"RegisteredNumberTakesTheDataEntry",
     {{0xB0, 99, 0}, {0xB0, 98, 9}, {0xB0, 101, 0}, {0xB0, 100, 0}, {0xB0, 38, 3}},
     {}},
    {"OtherMessagesAreIgnored",
     {{0xB0, 7, 100},
      {0xC0, 5},
      {0xE0, 0, 64},
      {0xA0, 60, 3},
      {0xD0, 3},
      {0xF8},
      {0xF0, 1, 0xF7},
      {0x90, 60}},
     {}},
};

// ASSERT_EQ returns from the whole test, so a size mismatch in one case skips every case after it.
TEST(MidiDecoder, MessagesGiveTheirActions) {
  for (const DecodeCase& c : decodeCases) {
    SCOPED_TRACE(c.name);
    const std::vector<MidiAction> got = decodeAll(c.messages);
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      // The casts to int make the uint8_t fields and the enum print as numbers rather than as
      // characters.
      EXPECT_TRUE(got[i] == c.expected[i])
          << "action " << i << ": kind " << int(got[i].kind) << " channel " << int(got[i].channel)
          << " data " << int(got[i].data0) << " " << int(got[i].data1);
    }
  }
}

}  // namespace
}  // namespace tickwave
