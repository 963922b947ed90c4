// Note names: scientific pitch with note 45 = A-4 (440 Hz), note 0 = C-1.
#include "songtext/note_name.h"

#include <gtest/gtest.h>

namespace tickwave {
namespace {

// Each pair is checked both ways, name from number and number from name. Octaves count from 1, so
// a note's octave is note/12 + 1: for example 254 = 21*12 + 2 gives D-22.
TEST(NoteName, NamesAndNumbers) {
  const struct {
    uint8_t note;
    const char* name;
  } cases[] = {{0, "C-1"},    {1, "C#1"},    {11, "B-1"},  {12, "C-2"}, {24, "C-3"},
               {37, "C#4"},   {45, "A-4"},   {46, "A#4"},  {57, "A-5"}, {119, "B-10"},
               {120, "C-11"}, {254, "D-22"}, {255, "D#22"}};
  for (const auto& c : cases) {
    EXPECT_EQ(noteName(c.note), c.name) << int{c.note};
    EXPECT_EQ(parseNoteName(c.name), c.note) << c.name;
  }
}

// This covers all 256 byte values, so the top octave, which only reaches D#22, must still parse
// back.
TEST(NoteName, EveryNoteReadsBackFromItsName) {
  for (int n = 0; n < 256; ++n) {
    EXPECT_EQ(parseNoteName(noteName(static_cast<uint8_t>(n))), n)
        << noteName(static_cast<uint8_t>(n));
  }
}

TEST(NoteName, FlatsAndEnharmonics) {
  const struct {
    const char* name;
    uint8_t note;
  } cases[] = {{"Bb3", 34}, {"A#3", 34}, {"B#3", 36}, {"Cb4", 35}, {"E#3", 29}, {"Db1", 1}};
  for (const auto& c : cases) EXPECT_EQ(parseNoteName(c.name), c.note) << c.name;
}

// "C-0" and "Cb1" would fall below note 0, and "E-22" would be note 256, one past the byte range.
TEST(NoteName, RejectsWhatIsNotANote) {
  for (const char* text : {"H-3", "c-3", "C3", "C-0", "Cb1", "E-22", "C-01", "C--3", "C#", "",
                           "C-3x", "C-123", "Cx3"}) {
    EXPECT_FALSE(parseNoteName(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace tickwave
