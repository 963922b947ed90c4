// Round trips: text → image → text → image, and image → text → image, to the byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <random>
#include <string>

#include "assets.h"
#include "random_song.h"
#include "song/song_reader.h"
#include "songtext/file_bytes.h"
#include "songtext/song_compiler.h"
#include "songtext/song_decompiler.h"
#include "songtext/song_image_codec.h"

namespace tickwave {
namespace {

namespace fs = std::filesystem;

// Errors are reported as failures, but the result's song is still encoded, so a failed compile
// also shows up later as a byte mismatch.
std::vector<uint8_t> compileToImage(const std::string& text, const std::string& name) {
  const CompileResult result = compileSongText(text, name);
  for (const CompileError& e : result.errors) ADD_FAILURE() << e.toString();
  return encodeSongImage(result.song);
}

std::string decompileImage(const std::vector<uint8_t>& image) {
  return decompileSong(decodeSongImage(image.data(), image.size()));
}

// Lines that open an event list: the readable form had to give way.
int eventListCount(const std::string& text) {
  // Counts each newline followed by two spaces and "stream ". Searching again from at+1 finds each
  // match once. A match at the very start of the text is not counted, because no newline comes
  // before it.
  int count = 0;
  for (size_t at = text.find("\n  stream "); at != std::string::npos;
       at = text.find("\n  stream ", at + 1)) {
    ++count;
  }
  return count;
}

std::string readText(const fs::path& path) {
  std::string text;
  std::string error;
  // A failed read fails the test with the reader's message and returns whatever text holds.
  EXPECT_TRUE(readFileBytes(path.string(), text, error)) << error;
  return text;
}

// Compiles the text, decompiles the image, compiles that: the two images are
// equal, and decompiling the second gives the same text again.
void expectTextRoundTrip(const std::string& text, const std::string& name) {
  const std::vector<uint8_t> image = compileToImage(text, name);
  ASSERT_EQ(checkSongImage(image.data(), image.size()), "") << name;
  const std::string back = decompileImage(image);
  const std::vector<uint8_t> again = compileToImage(back, name + " (decompiled)");
  EXPECT_EQ(again, image) << name << "\n" << back;
  EXPECT_EQ(decompileImage(again), back) << name;
}

void expectImageRoundTrip(const std::vector<uint8_t>& image, const std::string& name) {
  ASSERT_EQ(checkSongImage(image.data(), image.size()), "") << name;
  const std::string text = decompileImage(image);
  EXPECT_EQ(compileToImage(text, name), image) << name << "\n" << text;
}

TEST(RoundTrip, BuiltInSong) {
  const std::vector<uint8_t> builtin(builtinSong, builtinSong + builtinSong_size);
  expectImageRoundTrip(builtin, "built-in song");
  const std::string source = readText(TICKWAVE_BUILTIN_SONG_TEXT);
  // Ties the shipped asset bytes to their source: compiling assets/song.twsong must give exactly
  // builtinSong.
  EXPECT_EQ(compileToImage(source, "song.twsong"), builtin)
      << "the build compiled assets/song.twsong";
  expectTextRoundTrip(source, "song.twsong");
  EXPECT_EQ(eventListCount(decompileImage(builtin)), 0) << decompileImage(builtin);
}

TEST(RoundTrip, Fixtures) {
  const struct {
    const char* file;
    int eventLists;  // streams only an event list can carry
  } fixtures[] = {{"empty.twsong", 0},
                  {"patterns.twsong", 0},
                  {"automation.twsong", 0},
                  {"event_lists.twsong", 4}};
  for (const auto& f : fixtures) {
    const fs::path path = fs::path(TICKWAVE_SONGTEXT_FIXTURES) / f.file;
    const std::string text = readText(path);
    expectTextRoundTrip(text, f.file);
    EXPECT_EQ(eventListCount(decompileImage(compileToImage(text, f.file))), f.eventLists) << f.file;
  }
}

// Songs made from patterns come back as patterns, transposed ones included.
TEST(RoundTrip, RecurringBarsComeBackAsPatterns) {
  const std::string text = readText(fs::path(TICKWAVE_SONGTEXT_FIXTURES) / "patterns.twsong");
  const std::string back = decompileImage(compileToImage(text, "patterns.twsong"));
  // The expected lines show a repeat count and transpositions by 3 and by 5.
  EXPECT_NE(back.find("play pad_1 x2\n"), std::string::npos) << back;
  EXPECT_NE(back.find("play pad_1 +3\n"), std::string::npos) << back;
  EXPECT_NE(back.find("play track0_1 +5\n"), std::string::npos) << back;
}

// The readable form carries every musical song by itself: no event lists.
TEST(RoundTrip, RandomMusicalSongsStayReadable) {
  // A fixed seed makes the 200 songs the same on every run, and each message carries the song's
  // index so a failing one can be found.
  std::mt19937 rng(1'977);
  for (int i = 0; i < 200; ++i) {
    const std::string name = "musical song " + std::to_string(i);
    const SongData song = testing::randomMusicalSong(rng);
    const std::string text = decompileSong(song);
    EXPECT_EQ(eventListCount(text), 0) << name << "\n" << text;
    // The text must compile back to exactly the bytes that encodeSongImage gives for the random
    // song itself.
    EXPECT_EQ(compileToImage(text, name), encodeSongImage(song)) << name << "\n" << text;
  }
}

TEST(RoundTrip, RandomOddSongs) {
  std::mt19937 rng(424'242);
  for (int i = 0; i < 200; ++i) {
    const std::string name = "odd song " + std::to_string(i);
    const SongData song = testing::randomOddSong(rng);
    const std::vector<uint8_t> image = encodeSongImage(song);
    // Odd songs start from an image, which must be well formed. It is round-tripped through text
    // twice, and the event-lists-only text must then give the same image too.
    ASSERT_EQ(checkSongImage(image.data(), image.size()), "") << name;
    const std::string text = decompileImage(image);
    const std::vector<uint8_t> again = compileToImage(text, name);
    EXPECT_EQ(again, image) << name << "\n" << text;
    EXPECT_EQ(decompileImage(again), text) << name;
    EXPECT_EQ(compileToImage(decompileSongAsEventLists(song), name + " as event lists"), image)
        << name;
  }
}

// Each odd case alone, and whether the readable form can still carry it.
TEST(RoundTrip, OddCasesOneByOne) {
  // Builds an event the same way testing::event does.
  const auto ev = [](uint8_t data0, uint8_t data1, int32_t tick) {
    SongEvent e;
    e.data0 = data0;
    e.data1 = data1;
    e.tick = tick;
    return e;
  };
  const struct {
    const char* name;
    int kind;
    std::vector<SongEvent> events;
    int eventLists;
  } cases[] = {
      {"ticks out of order", noteOnStream, {ev(30, 0, 50), ev(31, 0, 10)}, 1},
      {"note-offs of one tick out of note order", noteOffStream, {ev(31, 0, 10), ev(30, 0, 10)}, 1},
      {"duplicate events", paramStream, {ev(31, 5, 7), ev(31, 5, 7)}, 0},
      {"negative ticks", noteOnStream, {ev(30, 0, -3000), ev(30, 0, -1)}, 0},
      {"the ends of the tick range",
       paramStream,
       {ev(1, 1, std::numeric_limits<int32_t>::min()),
        ev(2, 2, std::numeric_limits<int32_t>::max())},
       0},
      {"second bytes of note-ons", noteOnStream, {ev(30, 99, 0), ev(30, 3, 4), ev(32, 255, 4)}, 0},
      {"a second byte in a note-off", noteOffStream, {ev(30, 1, 0)}, 1},
      {"note 255", noteOnStream, {ev(255, 0, 8)}, 0},
      {"parameter index 0 and above 45, values above 127",
       paramStream,
       {ev(0, 200, 0), ev(46, 128, 0), ev(255, 255, 1)},
       0},
  };
  for (const auto& c : cases) {
    SongData song;
    // Each case fills one stream of track 9 only and leaves every other stream as SongData starts
    // it.
    song.streams[9][c.kind].events = c.events;
    const std::string text = decompileSong(song);
    EXPECT_EQ(eventListCount(text), c.eventLists) << c.name << "\n" << text;
    expectImageRoundTrip(encodeSongImage(song), c.name);
  }
  // Reserved bytes, negative counts and names are checked only by the image round trip, with no
  // event-list count.
  SongData reserved;
  reserved.streams[1][paramStream].events = {ev(31, 5, 7)};
  reserved.streams[1][paramStream].events[0].reserved[0] = 1;
  expectImageRoundTrip(encodeSongImage(reserved), "a nonzero reserved byte");
  SongData negative;
  // The lowest int32 count and -1 bracket the negative range.
  negative.streams[2][noteOffStream].emptyCount = std::numeric_limits<int32_t>::min();
  negative.streams[3][paramStream].emptyCount = -1;
  expectImageRoundTrip(encodeSongImage(negative), "negative counts");
  SongData names;
  for (int c = 0; c < trackCount; ++c) {
    // Each byte is c*16+i after the cast, so track 2 position 3 gets 35, and names hold bytes
    // other than letters.
    for (size_t i = 0; i < nameSize; ++i) names.names[c][i] = static_cast<uint8_t>(c * 16 + i);
  }
  expectImageRoundTrip(encodeSongImage(names), "names of every byte");
}

}  // namespace
}  // namespace tickwave
