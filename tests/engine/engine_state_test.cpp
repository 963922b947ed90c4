// A restored engine state goes on exactly as the engine it was saved from,
// and fits a song exactly when nothing before it differs.
#include "fast/engine_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "assets.h"
#include "fast/synth.h"
#include "song/song_image_layout.h"
#include "support/fixture_songs.h"
#include "support/started_song.h"

namespace tickwave {
namespace {

std::vector<uint8_t> builtinImage() {
  return {builtinSong, builtinSong + builtinSong_size};
}

// Every float bit of count blocks.
std::vector<uint32_t> renderBits(Synth& synth, int count) {
  std::vector<uint32_t> bits;
  for (int b = 0; b < count; ++b) {
    const float* block = synth.renderBlock();
    for (int i = 0; i < 2 * blockFrames; ++i) {
      uint32_t word;
      std::memcpy(&word, block + i, sizeof word);
      bits.push_back(word);
    }
  }
  return bits;
}

void runTo(Synth& synth, int64_t tick) {
  while (synth.tick() < tick) synth.renderBlock();
}

// The built-in song exercises noise, echoes, the reverb, the step gate and the
// second render thread; the heaviest load every voice at once.
TEST(EngineState, RestoredIntoAnotherEngineRendersWhatTheEngineRendersOn) {
  const struct {
    const char* name;
    std::vector<uint8_t> image;
    int64_t tick;
  } cases[] = {
      {"built-in song, intro", builtinImage(), 2'000},
      {"built-in song, main theme", builtinImage(), 36'000},
      {"built-in song, ending", builtinImage(), 100'000},
      {"heaviest load", testing::heaviestLoad().song.image(), 300},
  };
  for (const auto& c : cases) {
    auto taken = testing::startSong(c.image);
    runTo(*taken, c.tick);
    std::optional<EngineState> saved = taken->saveState();
    const std::vector<uint32_t> expected = renderBits(*taken, 600);

    // A fresh engine that has rendered nothing, and one that has rendered on
    // past the tick, both restored; then a copy of the state, its original gone.
    auto fresh = testing::startSong(c.image);
    fresh->restoreState(*saved);
    EXPECT_EQ(fresh->tick(), c.tick) << c.name;
    EXPECT_TRUE(renderBits(*fresh, 600) == expected) << c.name << ": fresh engine";
    taken->restoreState(*saved);
    EXPECT_TRUE(renderBits(*taken, 600) == expected) << c.name << ": the same engine, rewound";
    const EngineState copy = *saved;
    saved.reset();
    auto third = testing::startSong(c.image);
    third->restoreState(copy);
    EXPECT_TRUE(renderBits(*third, 600) == expected) << c.name << ": from a copy";
  }
}

TEST(EngineState, HoldsOnlyTheUsedPartOfTheEchoLines) {
  auto synth = testing::startSong(builtinImage());
  runTo(*synth, 50'000);
  const EngineState state = synth->saveState();
  // Sixteen full echo pairs would be 28 MB.
  EXPECT_LT(state.bytes(), 2'000'000u);
  EXPECT_GT(state.bytes(), sizeof(Reverb) * 2);
}

// A song that differs from the one taken: an event changed, added or moved.
struct Edit {
  const char* name;
  int32_t eventTick;  // the tick of the event the edit adds
  bool fits;
};

TEST(EngineState, FitsASongThatDiffersOnlyFromItsTickOn) {
  const std::vector<uint8_t> image = builtinImage();
  auto taken = testing::startSong(image);
  constexpr int64_t tick = 40'000;
  runTo(*taken, tick);
  const EngineState state = taken->saveState();

  const Edit edits[] = {
      {"a note added long after the tick", 60'000, true},
      {"a note added at the tick", static_cast<int32_t>(tick), true},
      {"a note added one tick before", static_cast<int32_t>(tick - 1), false},
      {"a note added at the start", 0, false},
  };
  for (const Edit& edit : edits) {
    // Track 15 is empty in the built-in song: one note-on goes there.
    std::vector<uint8_t> edited = image;
    const size_t countAt = countsOffset + 4 * 15;  // note-on count of track 15
    ASSERT_EQ(edited[countAt], 0);
    edited[countAt] = 1;
    const uint8_t event[8] = {45,
                              0,
                              0,
                              0,
                              static_cast<uint8_t>(edit.eventTick),
                              static_cast<uint8_t>(edit.eventTick >> 8),
                              static_cast<uint8_t>(edit.eventTick >> 16),
                              static_cast<uint8_t>(edit.eventTick >> 24)};
    // Track 15's planes are the image's last: its note-on stream comes first.
    edited.insert(edited.end(), event, event + 8);
    auto next = testing::startSong(edited);
    EXPECT_EQ(state.fits(taken->sequencer(), next->sequencer()), edit.fits) << edit.name;
  }
  auto same = testing::startSong(image);
  EXPECT_TRUE(state.fits(taken->sequencer(), same->sequencer()));
}

}  // namespace
}  // namespace tickwave
