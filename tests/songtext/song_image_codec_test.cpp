// The image codec: layout of counts and planes, and both directions exact.
#include "songtext/song_image_codec.h"

#include <gtest/gtest.h>

#include <random>

#include "random_song.h"
#include "song/song_reader.h"

namespace tickwave {
namespace {

using testing::event;

// Reads one stream's little-endian 32-bit count. Counts are stored kind-major, 4 bytes each, at
// countsOffset + 4 × (kind × trackCount + track). The top byte goes through uint32_t so that
// shifting it by 24 cannot overflow int.
int32_t count(const std::vector<uint8_t>& image, int kind, int track) {
  const uint8_t* b = &image[countsOffset + 4 * (kind * trackCount + track)];
  return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
}

// With no events the image ends at planesOffset. Each track's block of paramCount bytes starts at
// c × paramCount from byte 0, and checkSongImage returns an empty string when it accepts an image.
TEST(SongImageCodec, EmptySongIsTheHeaderAlone) {
  const std::vector<uint8_t> image = encodeSongImage(SongData{});
  ASSERT_EQ(image.size(), planesOffset);
  for (int c = 0; c < trackCount; ++c) {
    EXPECT_TRUE(
        std::equal(defaultParams.begin(), defaultParams.end(), image.begin() + c * paramCount));
  }
  EXPECT_EQ(checkSongImage(image.data(), image.size()), "");
}

// Two note-ons of track 0, notes 36 at tick 0 and 40 at tick 300, lay out as
// 36, 40, v, v, 0, 0, 0, 0, 0, 44, 0, 1, 0, 0, 0, 0 (300 = 0x012C).
TEST(SongImageCodec, PlanesHoldOneByteOfEveryEvent) {
  SongData song;
  song.streams[0][noteOnStream].events = {event(36, 7, 0), event(40, 9, 300)};
  song.streams[0][noteOffStream].events = {event(36, 0, 200)};
  song.streams[5][paramStream].events = {event(31, 110, -2)};
  song.streams[5][paramStream].events[0].reserved[1] = 3;
  song.streams[2][noteOffStream].emptyCount = -7;
  const std::vector<uint8_t> image = encodeSongImage(song);
  // Four events at 8 bytes each. A stream of n events lays out as eight planes of n bytes: data0,
  // data1, the two reserved bytes, then the tick bytes from low to high. A count of -7 with no
  // events adds no bytes.
  ASSERT_EQ(image.size(), planesOffset + 8 * 4);
  EXPECT_EQ(count(image, 0, 0), 2);
  EXPECT_EQ(count(image, 1, 0), 1);
  EXPECT_EQ(count(image, 1, 2), -7);
  EXPECT_EQ(count(image, 2, 5), 1);
  const std::vector<uint8_t> ons(image.begin() + planesOffset, image.begin() + planesOffset + 16);
  EXPECT_EQ(ons, (std::vector<uint8_t>{36, 40, 7, 9, 0, 0, 0, 0, 0, 44, 0, 1, 0, 0, 0, 0}));
  const std::vector<uint8_t> off(image.begin() + planesOffset + 16,
                                 image.begin() + planesOffset + 24);
  EXPECT_EQ(off, (std::vector<uint8_t>{36, 0, 0, 0, 200, 0, 0, 0}));
  const std::vector<uint8_t> change(image.begin() + planesOffset + 24, image.end());
  // Tick -2 is stored in two's complement as FE FF FF FF, and reserved[1] = 3 lands in the fourth
  // plane.
  EXPECT_EQ(change, (std::vector<uint8_t>{31, 110, 0, 3, 0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(checkSongImage(image.data(), image.size()), "");
  EXPECT_EQ(decodeSongImage(image.data(), image.size()), song);
}

TEST(SongImageCodec, RandomSongsSurviveEncodeAndDecode) {
  // The fixed seed keeps the 200 songs the same on every run. Odd i draws an odd song and even i a
  // musical one, and both directions of the round trip must be exact.
  std::mt19937 rng(20'240'611);
  for (int i = 0; i < 200; ++i) {
    const SongData song = i % 2 ? testing::randomOddSong(rng) : testing::randomMusicalSong(rng);
    const std::vector<uint8_t> image = encodeSongImage(song);
    ASSERT_EQ(checkSongImage(image.data(), image.size()), "") << "song " << i;
    EXPECT_EQ(decodeSongImage(image.data(), image.size()), song) << "song " << i;
    EXPECT_EQ(encodeSongImage(decodeSongImage(image.data(), image.size())), image) << "song " << i;
  }
}

// Any bytes in the header are kept: blocks, names and the exact negative counts.
TEST(SongImageCodec, ArbitraryHeaderBytesComeBack) {
  std::mt19937 rng(7);
  std::vector<uint8_t> image(planesOffset);
  for (uint8_t& b : image) b = static_cast<uint8_t>(rng());
  // Setting the top byte of each of the 48 counts makes every count negative, so no planes follow
  // and the header alone is a complete image.
  for (int i = 0; i < 48; ++i) image[countsOffset + 4 * i + 3] |= 0x80;  // every count negative
  ASSERT_EQ(checkSongImage(image.data(), image.size()), "");
  EXPECT_EQ(encodeSongImage(decodeSongImage(image.data(), image.size())), image);
}

}  // namespace
}  // namespace tickwave
