// Delivery order and timing of due events, and starting and stopping.
#include "song/sequencer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "song/song_reader.h"
#include "support/song_builder.h"

namespace tickwave {
namespace {

// The image is a member so the bytes the reader walks stay alive for the whole fixture.
struct Seq : ::testing::Test {
  std::unique_ptr<Sequencer> seq = std::make_unique<Sequencer>();
  testing::SongBuilder song;
  std::vector<uint8_t> image;

  // Every event added here carries 0 as its second data byte.
  void add(EventKind kind, int track, uint8_t data0, int32_t tick) {
    song.event(track, streamIndex(kind), data0, 0, tick);
  }
  // Loads the events added so far from a song image.
  void load() {
    image = song.image();
    // Reading starts at countsOffset, because loadEvents reads only the event counts and planes.
    // The assertion below requires it to consume exactly to the image's end.
    SongReader reader{image.data() + countsOffset};
    seq->loadEvents(reader);
    ASSERT_EQ(reader.cursor, image.data() + image.size());
  }
  // Collects every event that nextDueEvent hands out at the sequencer's current tick, stopping at
  // the first false.
  std::vector<DueEvent> drain() {
    std::vector<DueEvent> out;
    DueEvent e;
    while (seq->nextDueEvent(e)) out.push_back(e);
    return out;
  }
};

// Before start nothing is due, and stop silences delivery again. Only a fresh start releases the
// note.
TEST_F(Seq, NothingIsDeliveredUntilStartedOrAfterStop) {
  add(EventKind::NoteOn, 0, 40, 0);
  load();
  EXPECT_TRUE(drain().empty());
  seq->start();
  seq->stop();
  EXPECT_TRUE(drain().empty());
  seq->start();
  EXPECT_EQ(drain().size(), 1u);
}

// Tracks come in ascending order. Within a track, parameter changes come first, then note-offs,
// then note-ons. Events of one kind keep the order they were added, so note 1 precedes note 4.
TEST_F(Seq, OrderIsTrackThenParamOffOn) {
  add(EventKind::NoteOn, 1, 11, 0);
  add(EventKind::ParamChange, 1, 12, 0);
  add(EventKind::NoteOn, 0, 1, 0);
  add(EventKind::NoteOff, 0, 2, 0);
  add(EventKind::ParamChange, 0, 3, 0);
  add(EventKind::NoteOn, 0, 4, 0);
  load();
  seq->start();
  const std::vector<DueEvent> got = drain();
  const struct {
    EventKind kind;
    int track;
    uint8_t data0;
  } expected[] = {{EventKind::ParamChange, 0, 3},  {EventKind::NoteOff, 0, 2},
                  {EventKind::NoteOn, 0, 1},       {EventKind::NoteOn, 0, 4},
                  {EventKind::ParamChange, 1, 12}, {EventKind::NoteOn, 1, 11}};
  ASSERT_EQ(got.size(), 6u);
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].kind, expected[i].kind) << i;
    EXPECT_EQ(got[i].track, expected[i].track) << i;
    EXPECT_EQ(got[i].data0, expected[i].data0) << i;
  }
}

// Track 3's stream holds a tick-100 event before a tick-50 one. The unsorted head at 100 holds
// back the whole stream until tick 100, while track 4's event is delivered at start.
TEST_F(Seq, FutureHeadHoldsBackItsStreamAndLateEventsCarryTheCurrentTick) {
  add(EventKind::NoteOn, 3, 1, 100);
  add(EventKind::NoteOn, 3, 2, 50);
  add(EventKind::NoteOn, 4, 9, -7);  // a negative tick is due at once
  load();
  seq->start();
  std::vector<DueEvent> got = drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].data0, 9);
  // The tick −7 event is delivered stamped with the current tick, 0.
  EXPECT_EQ(got[0].tick, 0);
  for (int tick = 1; tick < 100; ++tick) {
    seq->currentTick = tick;
    ASSERT_TRUE(drain().empty()) << tick;
  }
  seq->currentTick = 100;
  got = drain();
  ASSERT_EQ(got.size(), 2u);
  // The second event is the one written for tick 50. It is delivered after the head and stamped
  // 100, the tick at which it actually left the stream.
  EXPECT_EQ(got[1].data0, 2);
  EXPECT_EQ(got[1].tick, 100);
  seq->currentTick = 101;
  EXPECT_TRUE(drain().empty());
}

// A second start resets currentTick to 0 and replays the events already drained.
TEST_F(Seq, StartRewindsToTheBeginning) {
  add(EventKind::NoteOn, 0, 1, 0);
  load();
  seq->start();
  drain();
  seq->currentTick = 5'000;
  seq->start();
  EXPECT_EQ(seq->currentTick, 0);
  EXPECT_EQ(drain().size(), 1u);
}

// Track 2 is given a count of −3 in stream 0. That stream yields nothing, while the note-off on
// the same track is still delivered, and the count is kept as −3.
TEST_F(Seq, NegativeCountIsAnEmptyStream) {
  song.count(2, 0, -3).noteOff(2, 40, 0);
  load();
  seq->start();
  const std::vector<DueEvent> got = drain();
  ASSERT_EQ(got.size(), 1u);  // only the note-off
  EXPECT_EQ(got[0].kind, EventKind::NoteOff);
  EXPECT_EQ(seq->eventCount[0][2], -3);
}

}  // namespace
}  // namespace tickwave
