// Pattern chains deep enough to overflow any stack the compiler once recursed
// on, compiled on a 256 KiB thread as a song and as the plugin's state: each is
// refused with the nesting message, and a state refused keeps the old sound.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "plugin/plugin_engine.h"
#include "small_stack_thread.h"
#include "songtext/song_compiler.h"
#include "songtext/song_resolver.h"
#include "songtext/song_text_format.h"

namespace tickwave {
namespace {

// Patterns p0 … p(depth-1), each playing the next, the last one a note; track
// 0 plays p0. 3,000 deep is the 95 KB state that once killed a host on a 1 MiB
// stack, 20,000 deep the 640 KB text that killed `tickwave compile` on 8 MiB.
std::string chain(int depth) {
  std::string text = "tickwave song 1\ntempo 120 bpm\ninstrument 0 lead\nend\n";
  for (int i = 0; i + 1 < depth; ++i)
    text += "pattern p" + std::to_string(i) + "\n  play p" + std::to_string(i + 1) + "\nend\n";
  text += "pattern p" + std::to_string(depth - 1) + "\n  C-4\nend\n";
  return text + "track 0\n  play p0\nend\n";
}

const std::string nestingError = "5:1: patterns nest deeper than 64 levels, from pattern \"p0\"";

TEST(HostileTextOnASmallStack, DeepChainsAreRefusedAndTheLimitCompiles) {
  for (const int depth : {3'000, 20'000}) {
    CompileResult result;
    testing::runOnSmallStack([&] { result = compileSongText(chain(depth), "deep.twsong"); });
    ASSERT_EQ(result.errors.size(), 1u) << depth;
    EXPECT_NE(result.errors[0].toString().find(nestingError), std::string::npos)
        << result.errors[0].toString();
  }
  CompileResult limit;
  testing::runOnSmallStack(
      [&] { limit = compileSongText(chain(maxPatternNesting), "limit.twsong"); });
  EXPECT_TRUE(limit.ok());
  EXPECT_EQ(limit.song.streams[0][noteOnStream].events.size(), 1u);
}

using Parameters = std::array<uint8_t, pluginParamCount>;

Parameters parameters(const PluginEngine& engine) {
  Parameters values{};
  for (int i = 0; i < pluginParamCount; ++i) values[i] = engine.parameter(i);
  return values;
}

// Each hostile state fails with its reason and leaves every parameter, and the
// instrument names the plugin saves, as the last good state set them.
TEST(HostileTextOnASmallStack, PluginStatesThatFailKeepTheOldSound) {
  auto engine = std::make_unique<PluginEngine>();
  std::string message;
  const std::string good =
      "tickwave song 1\ninstrument 3 keep preset kick\nend\ninstrument 9\n  ChannelGain 77\nend\n";
  ASSERT_TRUE(engine->setState(good, message)) << message;
  const Parameters before = parameters(*engine);
  const std::string saved = engine->state();

  // A state is held to 1 MiB, far below a song text's 16 MiB: at the bound it
  // loads, a byte more is refused before it is compiled.
  std::string atTheBound = good;
  atTheBound.resize(maxStateBytes, '\n');
  ASSERT_TRUE(engine->setState(atTheBound, message)) << message;
  std::string tooLarge = good;
  tooLarge.resize(maxStateBytes + 1, '\n');
  const struct {
    const char* name;
    std::string state;
    std::string error;
  } cases[] = {
      {"3,000 deep", chain(3'000), "state:" + nestingError},
      {"20,000 deep", chain(20'000), "state:" + nestingError},
      {"too large", tooLarge, "state: the state is 1048577 bytes; a state holds at most 1048576"},
      {"a parse error", "tickwave song 1\ninstrument 0\n  ChannelGai 3\nend\n",
       "state:3:3: unknown parameter \"ChannelGai\" (did you mean ChannelGain?)"},
  };
  for (const auto& c : cases) {
    bool loaded = true;
    testing::runOnSmallStack([&] { loaded = engine->setState(c.state, message); });
    EXPECT_FALSE(loaded) << c.name;
    EXPECT_EQ(message.rfind(c.error, 0), 0u) << c.name << ": " << message;
    EXPECT_EQ(parameters(*engine), before) << c.name;
    EXPECT_EQ(engine->state(), saved) << c.name;
  }
}

}  // namespace
}  // namespace tickwave
