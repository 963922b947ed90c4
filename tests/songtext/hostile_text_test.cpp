// Texts written to hurt the compiler: patterns nested deep or in long loops,
// texts beyond the size limit, floods of unknown names. Each is refused with a
// clear message, or compiled, in time linear in its size.
#include <gtest/gtest.h>

#include <string>

#include "songtext/diagnostics.h"
#include "songtext/song_compiler.h"
#include "songtext/song_resolver.h"
#include "songtext/song_text_format.h"

namespace tickwave {
namespace {

const std::string head = "tickwave song 1\ntempo 10 ticks per row\ninstrument 0\nend\n";  // 4 lines

// Patterns p0 … p(depth-1), each playing the next, the last one a note, and a
// track that plays p0 (when played). Pattern pN opens on line 5 + 3N.
std::string chain(int depth, bool played = true) {
  std::string text = head;
  for (int i = 0; i + 1 < depth; ++i)
    text += "pattern p" + std::to_string(i) + "\n  play p" + std::to_string(i + 1) + "\nend\n";
  text += "pattern p" + std::to_string(depth - 1) + "\n  . C-4\nend\n";
  return played ? text + "track 0\n  play p0\nend\n" : text;
}

std::string errors(const CompileResult& result) {
  std::string all;
  for (const CompileError& e : result.errors) all += e.toString() + "\n";
  return all;
}

TEST(HostileText, PatternsNestUpToTheLimit) {
  const CompileResult result = compileSongText(chain(maxPatternNesting), "deep.twsong");
  ASSERT_TRUE(result.ok()) << errors(result);
  const std::vector<SongEvent>& on = result.song.streams[0][noteOnStream].events;
  ASSERT_EQ(on.size(), 1u);
  EXPECT_EQ(on[0].tick, 10) << "the note after the innermost rest";
}

TEST(HostileText, ChainsDeeperThanTheLimitNameTheirStart) {
  const struct {
    const char* name;
    std::string text;
    std::string error;
  } cases[] = {
      {"one level too deep", chain(maxPatternNesting + 1),
       "deep.twsong:5:1: patterns nest deeper than 64 levels, from pattern \"p0\" on line 5"},
      {"unplayed", chain(3'000, false),
       "deep.twsong:5:1: patterns nest deeper than 64 levels, from pattern \"p0\" on line 5"},
      {"a chain's start is its outermost pattern",
       head + "pattern top\n  play p0\nend\n" + chain(maxPatternNesting).substr(head.size()),
       "deep.twsong:5:1: patterns nest deeper than 64 levels, from pattern \"top\" on line 5"},
  };
  for (const auto& c : cases) {
    const CompileResult result = compileSongText(c.text, "deep.twsong");
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(errors(result), c.error + "\n") << c.name;
  }
}

// Every pattern of a long loop also plays the loop's first: a message per
// play up to the errors' cap, each naming the loop by its ends.
TEST(HostileText, LongLoopsAreNamedByTheirEnds) {
  std::string text = head;
  const int size = 2'000;
  for (int i = 0; i < size; ++i) {
    text += "pattern p" + std::to_string(i) + "\n  play p" + std::to_string((i + 1) % size) +
            " play p0\nend\n";
  }
  const CompileResult result = compileSongText(text, "loop.twsong");
  ASSERT_EQ(result.errors.size(), Diagnostics::maxErrors);
  for (const CompileError& e : result.errors) EXPECT_LT(e.message.size(), 200u) << e.message;
  EXPECT_EQ(result.errors.back().message,
            "patterns play each other in a loop: p0 -> p1 -> p2 -> p3 -> ... -> p1996 -> p1997 -> "
            "p1998 -> p1999 -> p0");
}

TEST(HostileText, TextsOverTheSizeLimitAreRefused) {
  std::string text = chain(2);
  text.resize(maxSongTextBytes, '\n');
  EXPECT_TRUE(compileSongText(text, "big.twsong").ok()) << "exactly at the limit";
  text += '\n';
  const CompileResult result = compileSongText(text, "big.twsong");
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_EQ(result.errors[0].toString(),
            "big.twsong:1:1: the song text is 16777217 bytes; a song text holds at most 16777216 "
            "bytes (16 MiB)");
}

// The hints stop after maxSuggestions searches, and once the errors are full.
TEST(HostileText, HintsAreCappedPerCompile) {
  Diagnostics diagnostics("hints.twsong");
  const std::vector<std::string_view> names = {"groove"};
  for (int i = 0; i < Diagnostics::maxSuggestions; ++i)
    EXPECT_EQ(diagnostics.suggestion("grove", names), " (did you mean groove?)") << i;
  EXPECT_EQ(diagnostics.suggestion("grove", names), "");

  Diagnostics full("full.twsong");
  for (size_t i = 0; i < Diagnostics::maxErrors; ++i)
    full.add({static_cast<int>(i) + 1, 1}, "error");
  EXPECT_EQ(full.suggestion("grove", names), "");
}

}  // namespace
}  // namespace tickwave
