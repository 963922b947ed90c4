// The built Linux VST3 plugin in a host made on the VST3 interface headers DPF ships: fixture
// songs, their notes sent as note events and their parameter changes as the controllers the
// plugin maps, play exactly as the renderer renders them, at several host block sizes.
#include "plugin/vst3_host.h"

#include <gtest/gtest.h>

#include <vector>

#include "plugin/clap_song_play.h"
#include "plugin/host_songs.h"

namespace tickwave {
namespace {

using testing::BlockPlan;
using testing::Vst3Host;

TEST(Vst3Host, PlaysFixtureSongsAsTheRendererAtSeveralBlockSizes) {
  const std::vector<BlockPlan> plans = {{1}, {64}, {37}, {1'000}, {4'096}, testing::randomPlan(17)};
  for (const testing::FixtureSong& song : testing::midiFixtures()) {
    const std::vector<uint8_t> image = song.song.image();
    const int64_t frames = static_cast<int64_t>(song.seconds * 44'100);
    const std::vector<float> expected = testing::rendered(image, frames);
    for (const BlockPlan& plan : plans) {
      Vst3Host host(TICKWAVE_VST3_FILE);
      ASSERT_TRUE(host.loaded()) << TICKWAVE_VST3_FILE;
      ASSERT_TRUE(host.activate(44'100, 8'192));
      EXPECT_EQ(
          testing::firstDifference(testing::playedInHost(host, image, frames, plan), expected), -1)
          << song.name << ", first host block " << plan.front() << " frames";
    }
  }
}

}  // namespace
}  // namespace tickwave
