// The note timeline lists what the engine delivers, where and when, in CSV and JSON.
#include "compose/note_timeline.h"

#include <gtest/gtest.h>

#include <sstream>

#include "compose_support.h"
#include "song/song_event.h"

namespace tickwave {
namespace {

// 10 ticks per row: bar 2 starts at tick 160.
const char* const song =
    "tickwave song 1\n"
    "tempo 10 ticks per row\n"
    "track 0\n"
    "  velocity 7\n"
    "  C-3:4\n"
    "  at bar 2.2 set LowpassCutoff 40\n"
    "end\n"
    "track 3\n"
    "  at 0 A-4+C#5:17\n"
    "end\n";

// Ticks become seconds at 64 frames each and 44,100 frames a second: tick 40 is 2,560 frames,
// 0.058050 s. C-3:4 holds four rows of 10 ticks and so ends at 40. The chord's :17 ends at tick
// 170, which is bar 2.1.2 with 16 rows to a bar and 4 to a beat. Bar 2.2 puts the cutoff at 160 +
// 40 = 200.
TEST(NoteTimeline, ListsEveryDeliveredEventInTheEnginesOrder) {
  const auto compiled = testing::compileText(song);
  std::ostringstream csv;
  writeTimelineCsv(csv, deliveredEvents(compiled.image), compiled.timing);
  // The value column has 7 for track 0, which sets velocity 7, and 0 for track 3, which sets none;
  // each chord note gets its own row, in the order written.
  EXPECT_EQ(csv.str(),
            "kind,block,tick,seconds,bar,channel,note,value\n"
            "note-on,0,0,0.000000,1.1.1,0,C-3,7\n"
            "note-on,0,0,0.000000,1.1.1,3,A-4,0\n"
            "note-on,0,0,0.000000,1.1.1,3,C#5,0\n"
            "note-off,40,40,0.058050,1.2.1,0,C-3,0\n"
            "note-off,170,170,0.246712,2.1.2,3,A-4,0\n"
            "note-off,170,170,0.246712,2.1.2,3,C#5,0\n"
            "param,200,200,0.290249,2.2.1,0,LowpassCutoff,40\n");
}

TEST(NoteTimeline, AnEventBehindALaterOneIsDeliveredWithIt) {
  // Stored out of tick order, as an event list may be: 50 waits for 90.
  const auto compiled = testing::compileText(
      "tickwave song 1\n"
      "track 2\n"
      "  stream noteon\n"
      "    90 C-3\n"
      "    50 D-3\n"
      "  end\n"
      "end\n");
  // Block is the tick at which the event is delivered: D-3 keeps its own tick of 50 but comes out
  // at 90, after C-3.
  const std::vector<DeliveredEvent> events = deliveredEvents(compiled.image);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].block, 90);
  EXPECT_EQ(events[1].tick, 50);
  std::ostringstream json;
  writeTimelineJson(json, events, compiled.timing);
  // Seconds follow the block, not the tick, so both rows get 90 × 64 / 44,100 = 0.130612.
  EXPECT_EQ(json.str(),
            "[\n"
            "  {\"kind\": \"note-on\", \"block\": 90, \"tick\": 90, \"seconds\": 0.130612, "
            "\"bar\": null, \"channel\": 2, \"note\": \"C-3\", \"value\": 0},\n"
            "  {\"kind\": \"note-on\", \"block\": 90, \"tick\": 50, \"seconds\": 0.130612, "
            "\"bar\": null, \"channel\": 2, \"note\": \"D-3\", \"value\": 0}\n"
            "]\n");
}

}  // namespace
}  // namespace tickwave
