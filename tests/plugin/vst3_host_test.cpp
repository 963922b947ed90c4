// The built Linux VST3 plugin in a host made on the VST3 interface headers DPF ships: fixture
// songs, their notes sent as note events and their parameter changes as the controllers the
// plugin maps, play exactly as the renderer renders them, at several host block sizes.
#include "plugin/vst3_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "params/param_meaning.h"
#include "plugin/clap_song_play.h"
#include "plugin/host_automation.h"
#include "plugin/host_songs.h"
#include "plugin/plugin_engine.h"
#include "plugin/plugin_params.h"
#include "plugin/plugin_programs.h"
#include "song/param_id.h"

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

// Hosts may automate every parameter but the wave-shape bytes and the hidden Reserved byte of
// each channel.
TEST(Vst3Host, WaveShapeParametersAreNotAutomatable) {
  Vst3Host host(TICKWAVE_VST3_FILE);
  ASSERT_TRUE(host.loaded());
  int notAutomatable = 0;
  for (uint32_t i = 0; i < 736; ++i) {
    const bool automatable = (host.parameterFlags(i) & V3_PARAM_CAN_AUTOMATE) != 0;
    const bool reserved = i % paramCount == static_cast<uint32_t>(ParamId::Reserved);
    EXPECT_EQ(automatable, pluginParamAutomatable(static_cast<int>(i)) && !reserved)
        << pluginParamName(static_cast<int>(i));
    notAutomatable += !automatable;
  }
  EXPECT_EQ(notAutomatable, 16 * 6);
}

// Parameter points inside a block take effect at their own frames, two points of one parameter
// in one block included.
TEST(Vst3Host, ParameterPointsInsideABlockActAtTheirFrames) {
  const auto changes = testing::automationInsideBlocks();
  const std::vector<uint8_t> image = testing::automatedSong(changes);
  const int64_t length = 15'000;
  const std::vector<float> expected = testing::rendered(image, length);
  for (const bool playing : {false, true}) {
    for (const int64_t block : {4'096, 1'000, 37}) {
      Vst3Host host(TICKWAVE_VST3_FILE);
      ASSERT_TRUE(host.loaded());
      ASSERT_TRUE(host.activate(44'100, 4'096));
      if (playing) host.transport(true, 0);  // each part of a split block at its song frame
      EXPECT_EQ(testing::firstDifference(
                    testing::playedWithAutomation(host, image, changes, length, block), expected),
                -1)
          << block << "-frame blocks" << (playing ? ", transport playing" : "");
    }
  }
}

// At host rates other than 44,100 Hz the converter reads the engine ahead: automation points
// wait as long as MIDI does, so a point and the same change sent as NRPN at one host frame take
// effect at one engine tick, inside blocks or at their starts.
TEST(Vst3Host, AutomationMeetsNrpnAtTheSameFrameAtEveryRate) {
  EXPECT_EQ(
      testing::automationAgainstNrpn([] { return std::make_unique<Vst3Host>(TICKWAVE_VST3_FILE); }),
      "");
}

// A host that ran the plugin for 37 frames with its transport stopped, then plays the song from
// song position 0: the tick grid follows the song, not the plugin's first process call.
TEST(Vst3Host, PlaysFromTheSongsStartAfterAPreRollOffTheGrid) {
  for (const testing::FixtureSong& song : testing::midiFixtures()) {
    const std::vector<uint8_t> image = song.song.image();
    const int64_t frames = static_cast<int64_t>(song.seconds * 44'100);
    const std::vector<float> expected = testing::rendered(image, frames);
    for (const BlockPlan& plan : std::vector<BlockPlan>{{64}, {37}, {512}}) {
      Vst3Host host(TICKWAVE_VST3_FILE);
      ASSERT_TRUE(host.loaded());
      ASSERT_TRUE(host.activate(44'100, 512));
      EXPECT_EQ(testing::firstDifference(testing::playedAfterPreRoll(host, image, frames, plan, 37),
                                         expected),
                -1)
          << song.name << ", host blocks of " << plan.front() << " frames";
    }
  }
}

// A parameter a MIDI controller (NRPN) set goes to the host as an output parameter change of
// that process call.
TEST(Vst3Host, ControllerChangesGoToTheHostAsOutputChanges) {
  Vst3Host host(TICKWAVE_VST3_FILE);
  ASSERT_TRUE(host.loaded());
  ASSERT_TRUE(host.activate(44'100, 512));
  const uint32_t cutoff = 3 * paramCount + static_cast<uint32_t>(ParamId::LowpassCutoff);
  const uint8_t nrpn[4][3] = {{0xB3, 99, 0},
                              {0xB3, 98, static_cast<uint8_t>(ParamId::LowpassCutoff)},
                              {0xB3, 6, 0},
                              {0xB3, 38, 77}};
  for (const auto& m : nrpn) host.midi(100, m);
  std::vector<float> out;
  ASSERT_TRUE(host.process(512, out));
  EXPECT_NEAR(host.parameterOutput(cutoff), 77, 1e-9);
  ASSERT_TRUE(host.process(512, out));
  EXPECT_EQ(host.parameterOutput(cutoff), -1) << "told twice";
}

// VST3 hosts meet the whole-instrument programs as the controller's program-change parameter: a
// list naming each program; choosing one sets every channel's parameters to its bytes.
TEST(Vst3Host, ProgramsAreAListThatSetsTheInstruments) {
  Vst3Host host(TICKWAVE_VST3_FILE);
  ASSERT_TRUE(host.loaded());
  const Vst3Host::ProgramParameter program = host.programParameter();
  ASSERT_GE(program.id, 0) << "no program-change parameter";
  const std::vector<PluginProgram>& programs = pluginPrograms();
  ASSERT_EQ(program.steps + 1, static_cast<int32_t>(programs.size()));
  const auto id = static_cast<v3_param_id>(program.id);
  for (size_t k = 0; k < programs.size(); ++k) {
    EXPECT_EQ(host.valueText(id, static_cast<double>(k) / program.steps), programs[k].name);
  }
  for (size_t k : {size_t{2}, size_t{1}}) {  // Starter kit, then Built-in song
    ASSERT_TRUE(host.setControllerValue(id, static_cast<double>(k) / program.steps));
    int differing = 0;
    for (int i = 0; i < pluginParamCount; ++i) {
      const auto p = static_cast<ParamId>(paramIndexInBlock(i));
      const ParamMeaning& m = paramMeaning(p);
      if (m.hidden) continue;
      const uint8_t byte = programs[k].channels[static_cast<size_t>(paramChannel(i))]
                                               [static_cast<size_t>(paramIndexInBlock(i))];
      const double last =
          m.unit == ParamUnit::Choice ? static_cast<double>(m.choices.size() - 1) : 255;
      const double expected = std::min<double>(byte, last) / last;
      if (std::abs(host.parameterValue(static_cast<uint32_t>(i)) / 255 - expected) > 1e-6)
        ++differing;
    }
    EXPECT_EQ(differing, 0) << programs[k].name;
  }
}

}  // namespace
}  // namespace tickwave
