// Checking and loading song images: the planar layout, counts, and malformed images.
#include "song/song_reader.h"

#include <gtest/gtest.h>

#include <memory>

#include "fast/synth.h"
#include "support/song_builder.h"

namespace tickwave {
namespace {

using testing::SongBuilder;

// With no events, the image is only the 1,184-byte header. An empty message from checkSongImage
// means the image passed, and loading must stop exactly at its end.
TEST(SongReader, EmptySongIsJustTheHeader) {
  const std::vector<uint8_t> image = SongBuilder().image();
  ASSERT_EQ(image.size(), 1'184u);
  EXPECT_EQ(checkSongImage(image.data(), image.size()), "");
  auto synth = std::make_unique<Synth>();
  SongReader reader{image.data()};
  synth->loadSong(reader);
  EXPECT_EQ(reader.cursor, image.data() + image.size());
}

TEST(SongReader, PlanarEventsAssembleLittleEndianTicks) {
  SongBuilder song;
  // The tick bytes are little-endian: 300 is 1 × 256 + 44, so the second note-on puts 44 in the
  // first tick plane and 1 in the second.
  song.noteOn(0, 36, 0).noteOn(0, 40, 300);
  const std::vector<uint8_t> image = song.image();
  // The two note-ons: data0 plane, data1 plane, two reserved planes, four tick planes.
  const uint8_t expected[16] = {36, 40, 0, 0, 0, 0, 0, 0, 0, 44, 0, 1, 0, 0, 0, 0};
  // The events start directly after the 1,184-byte header.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(image[1'184 + i], expected[i]) << i;

  // Two changes share tick 5 and must keep their order. A tick of 70,000 needs a third tick byte,
  // so the upper planes are exercised.
  SongBuilder three;
  three.change(7, ParamId::ChannelGain, 10, 5)
      .change(7, ParamId::ChannelGain, 20, 5)
      .change(7, ParamId::ChannelGain, 30, 70'000);
  const std::vector<uint8_t> threeImage = three.image();
  auto synth = std::make_unique<Synth>();
  SongReader reader{threeImage.data()};
  synth->loadSong(reader);
  const Sequencer& seq = synth->sequencer();
  EXPECT_EQ(seq.eventCount[streamIndex(EventKind::ParamChange)][7], 3);
  EXPECT_EQ(seq.event(EventKind::ParamChange, 7, 0).tick, 5);
  EXPECT_EQ(seq.event(EventKind::ParamChange, 7, 1).tick, 5);
  EXPECT_EQ(seq.event(EventKind::ParamChange, 7, 2).tick, 70'000);
  // The parameter's value travels in data1; data0 holds the parameter index.
  EXPECT_EQ(seq.event(EventKind::ParamChange, 7, 0).data1, 10);
  EXPECT_EQ(seq.event(EventKind::ParamChange, 7, 1).data1, 20);
}

// A count of −5 reads no bytes and is stored as given. The following note-off plane and track 1's
// note-on still load from their proper offsets.
TEST(SongReader, NegativeCountConsumesNoBytes) {
  SongBuilder song;
  song.count(0, 0, -5).noteOff(0, 44, 12).noteOn(1, 50, 3);
  const std::vector<uint8_t> image = song.image();
  ASSERT_EQ(checkSongImage(image.data(), image.size()), "");
  auto synth = std::make_unique<Synth>();
  SongReader reader{image.data()};
  synth->loadSong(reader);
  EXPECT_EQ(synth->sequencer().eventCount[0][0], -5);
  EXPECT_EQ(synth->sequencer().event(EventKind::NoteOff, 0, 0).data0, 44);
  EXPECT_EQ(synth->sequencer().event(EventKind::NoteOff, 0, 0).tick, 12);
  EXPECT_EQ(synth->sequencer().event(EventKind::NoteOn, 1, 0).data0, 50);
}

TEST(SongReader, LoadAppliesTheBlocksAndRebuildsTables) {
  SongBuilder song;
  song.set(4, ParamId::Waveform, 3).set(4, ParamId::ChannelGain, 60).set(4, ParamId::Reserved, 9);
  const std::vector<uint8_t> image = song.image();
  auto synth = std::make_unique<Synth>();
  // This precondition shows the default table is not silent. The zero after loading therefore
  // proves that the load rebuilt the table.
  ASSERT_NE(synth->channel(4).tables[0][200], 0.0f);  // the default sine
  SongReader reader{image.data()};
  synth->loadSong(reader);
  EXPECT_EQ(synth->channel(4).tables[0][200], 0.0f);  // kind 3 has no tables
  EXPECT_NEAR(synth->channel(4).gain, 4.891594f, 1e-5);
  // The Reserved byte lands in the stored block but changes nothing derived.
  EXPECT_EQ(synth->instrument(4)[0], 9);  // stored, never applied
}

TEST(SongReader, MalformedImagesAreNamedWithTheirOffset) {
  // The single note on track 3 yields one note-on and one note-off of 8 bytes each: 1,184 + 16 =
  // 1,200 bytes. The note-off's bytes start at 1,192.
  const std::vector<uint8_t> good = SongBuilder().note(3, 40, 0, 10).image();
  const struct {
    const char* what;
    std::vector<uint8_t> image;
    const char* message;
  } cases[] = {
      {"truncated header", std::vector<uint8_t>(good.begin(), good.begin() + 1'000),
       "song image is 1000 bytes, cut short in the event counts section: the header needs 1184 "
       "bytes"},
      {"truncated planes", std::vector<uint8_t>(good.begin(), good.end() - 3),
       "event planes: the 1 note-off events of track 3 need 8 bytes at byte offset 1192, but only "
       "5 remain"},
      {"count above the limit", SongBuilder().count(5, 1, 60'000).image(),
       "event counts: track 5 has 60000 note-off events (count at byte offset 1076), above the "
       "limit of 50000"},
      {"bytes left over",
       [&] {
         // This is a copy of the good image with a single extra byte appended at offset 1,200.
         auto v = good;
         v.push_back(0);
         return v;
       }(),
       "event planes: 1 bytes left over at byte offset 1200, past the last event plane of track "
       "15"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(checkSongImage(c.image.data(), c.image.size()), c.message) << c.what;
  }
}

}  // namespace
}  // namespace tickwave
