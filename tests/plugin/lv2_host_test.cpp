// The built LV2 plugin in a host made with lilv: fixture songs sent as MIDI in an atom
// sequence play exactly as the renderer renders them, at several host block sizes.
#include "plugin/lv2_host.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>

#include <string>
#include <vector>

#include "plugin/host_songs.h"
#include "plugin/resampled_output.h"
#include "song/param_id.h"
#include "support/song_builder.h"

namespace tickwave {
namespace {

using testing::BlockPlan;
using testing::Lv2Instance;
using testing::MidiAtFrame;

constexpr const char* pluginUri = "urn:tickwave:instrument";

// lilv's world with the system's LV2 specifications and the built bundle.
class Lv2Host : public ::testing::Test {
 protected:
  // Runs once for the whole suite. It loads every installed LV2 bundle so the specifications
  // resolve, then loads the built bundle from its directory URI, then keeps the plugin found by
  // URI. An absent URI leaves plugin null without failing here; each test asserts it instead.
  static void SetUpTestSuite() {
    world = lilv_world_new();
    lilv_world_load_all(world);
    // The bundle is named by a directory URI that ends in a slash, made by joining the
    // compile-time path TICKWAVE_LV2_BUNDLE to "/" as adjacent literals.
    LilvNode* bundle = lilv_new_file_uri(world, nullptr, TICKWAVE_LV2_BUNDLE "/");
    lilv_world_load_bundle(world, bundle);
    lilv_node_free(bundle);
    LilvNode* uri = lilv_new_uri(world, pluginUri);
    // The plugin belongs to the world's plugin collection, so it is never freed here and is only
    // usable until TearDownTestSuite frees the world.
    plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
    lilv_node_free(uri);
  }
  // Freeing the world also ends the plugin pointer found in it.
  static void TearDownTestSuite() { lilv_world_free(world); }

  // Shared by every test of the suite, so the bundle is loaded once rather than per test.
  static LilvWorld* world;
  static const LilvPlugin* plugin;
};
LilvWorld* Lv2Host::world = nullptr;
const LilvPlugin* Lv2Host::plugin = nullptr;

TEST_F(Lv2Host, FindsTheInstrumentWithItsPorts) {
  ASSERT_NE(plugin, nullptr) << "no plugin " << pluginUri << " in " << TICKWAVE_LV2_BUNDLE;
  Lv2Instance instance(world, plugin, 44'100);
  ASSERT_TRUE(instance.loaded());
  EXPECT_EQ(instance.outputs(), 2);
  // 736 instrument bytes (sixteen channels of 46) plus two more ports make 738.
  EXPECT_EQ(instance.controlInputs(), 738u);  // the instruments', the muted and soloed channels
  LilvNode* midiEvent = lilv_new_uri(world, LV2_MIDI__MidiEvent);
  LilvNode* input = lilv_new_uri(world, LV2_CORE__InputPort);
  int midiInputs = 0;
  // Counts the ports that are inputs and that accept MIDI events. An output event port, or an
  // input that does not support MidiEvent, adds nothing, so exactly one MIDI input is required.
  for (uint32_t i = 0; i < lilv_plugin_get_num_ports(plugin); ++i) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
    if (lilv_port_is_a(plugin, port, input) && lilv_port_supports_event(plugin, port, midiEvent)) {
      ++midiInputs;
    }
  }
  EXPECT_EQ(midiInputs, 1);
  lilv_node_free(midiEvent);
  lilv_node_free(input);
}

TEST_F(Lv2Host, PlaysFixtureSongsAsTheRendererAtSeveralBlockSizes) {
  ASSERT_NE(plugin, nullptr);
  // Each plan drives a fresh instance: single-frame calls, 65 frames (off the 64-frame grid),
  // 1,000, 8,192, and the plan randomPlan(11) gives.
  const std::vector<BlockPlan> plans = {{1}, {65}, {1'000}, {8'192}, testing::randomPlan(11)};
  for (const testing::FixtureSong& song : testing::midiFixtures()) {
    const std::vector<uint8_t> image = song.song.image();
    // Truncates to whole frames: a song of 2.5 seconds gives 110,250 frames.
    const int64_t frames = static_cast<int64_t>(song.seconds * 44'100);
    // One more than the whole 64-frame blocks in the song, so a last partial block is covered:
    // 110,250 frames give 1,722 + 1 = 1,723.
    const auto midi = testing::songAsMidi(image, frames / 64 + 1);
    const std::vector<float> expected = testing::rendered(image, frames);
    for (const BlockPlan& plan : plans) {
      Lv2Instance instance(world, plugin, 44'100);
      ASSERT_TRUE(instance.loaded());
      // The song's instruments go in before the first run, so its first notes do not sound with
      // the plugin's default instruments.
      ASSERT_TRUE(instance.restoreInstruments(testing::instrumentsText(image)));
      std::vector<float> out;
      size_t next = 0;
      size_t call = 0;
      // Each call's size comes from the plan and is clipped to the frames left. The events handed
      // over are those before pos + n. next carries over between calls, so each message is sent
      // once and in order, with its absolute frame and pos passed alongside.
      for (int64_t pos = 0; pos < frames;) {
        const auto n = static_cast<uint32_t>(
            std::min<int64_t>(testing::planBlock(plan, call++), frames - pos));
        std::vector<MidiAtFrame> events;
        for (; next < midi->size() && (*midi)[next].frame < pos + n; ++next)
          events.push_back((*midi)[next]);
        instance.run(n, events, pos, out);
        pos += n;
      }
      // firstDifference gives -1 when the outputs match, and the message names the plan by its
      // first block size.
      EXPECT_EQ(testing::firstDifference(out, expected), -1)
          << song.name << ", first host block " << plan.front() << " frames";
    }
  }
}

// A host that ran the plugin for 37 frames with its transport stopped, then plays the song from
// song position 0 (time:Position objects): the tick grid follows the song.
TEST_F(Lv2Host, PlaysFromTheSongsStartAfterAPreRollOffTheGrid) {
  ASSERT_NE(plugin, nullptr);
  for (const testing::FixtureSong& song : testing::midiFixtures()) {
    const std::vector<uint8_t> image = song.song.image();
    const int64_t frames = static_cast<int64_t>(song.seconds * 44'100);
    const auto midi = testing::songAsMidi(image, frames / 64 + 1);
    const std::vector<float> expected = testing::rendered(image, frames);
    for (const uint32_t block : {64u, 37u, 512u}) {
      Lv2Instance instance(world, plugin, 44'100);
      ASSERT_TRUE(instance.loaded());
      ASSERT_TRUE(instance.restoreInstruments(testing::instrumentsText(image)));
      std::vector<float> out;
      // A stopped transport for 37 frames, a count that is not a multiple of 64, leaves the plugin
      // off the tick grid. The output of this pre-roll is dropped, and the song must still line up
      // once position 0 starts playing.
      instance.position(false, 0);
      instance.run(37, {}, 0, out);
      out.clear();
      instance.position(true, 0);
      size_t next = 0;
      // pos counts from 0 again after the pre-roll, because the MIDI frames are song frames
      // counted from the started position.
      for (int64_t pos = 0; pos < frames; pos += block) {
        const auto n = static_cast<uint32_t>(std::min<int64_t>(block, frames - pos));
        std::vector<MidiAtFrame> events;
        for (; next < midi->size() && (*midi)[next].frame < pos + n; ++next)
          events.push_back((*midi)[next]);
        instance.run(n, events, pos, out);
      }
      EXPECT_EQ(testing::firstDifference(out, expected), -1)
          << song.name << ", host blocks of " << block << " frames";
    }
  }
}

// At another rate the plugin reports the resampler's latency on its latency port.
TEST_F(Lv2Host, ReportsTheResamplersLatency) {
  ASSERT_NE(plugin, nullptr);
  LilvNode* symbol = lilv_new_string(world, "lv2_latency");
  // Null when the bundle declares no port with this symbol, which the assert below catches.
  const LilvPort* latencyPort = lilv_plugin_get_port_by_symbol(plugin, symbol);
  lilv_node_free(symbol);
  ASSERT_NE(latencyPort, nullptr);
  const uint32_t port = lilv_port_get_index(plugin, latencyPort);
  for (const double rate : {44'100.0, 48'000.0, 96'000.0}) {
    // A separate engine and converter at the same rate give the latency the plugin should report.
    PluginEngine engine;
    ResampledOutput expected(engine);
    expected.setHostRate(rate);
    Lv2Instance instance(world, plugin, rate);
    ASSERT_TRUE(instance.loaded());
    std::vector<float> out;
    // The port is read after one run, since its value is written during run.
    instance.run(64, {}, 0, out);
    EXPECT_EQ(instance.portValue(port), static_cast<float>(expected.latency())) << rate << " Hz";
    // At the engine's own rate the latency may be zero; any other rate must add some.
    if (rate != 44'100.0) {
      EXPECT_GT(expected.latency(), 0u);
    }
  }
}

// A control port moved by the host acts as the song's parameter change at the
// next block.
// A full NRPN set-up of all sixteen channels at one frame (every parameter but Reserved, four
// controllers each: 2,880 messages in one run) reaches the engine whole: the state the plugin
// then saves holds every value.
TEST_F(Lv2Host, NrpnSetUpOfAllChannelsAtOneFrameArrivesWhole) {
  ASSERT_NE(plugin, nullptr);
  Lv2Instance instance(world, plugin, 44'100);
  ASSERT_TRUE(instance.loaded());
  // Each value is the default plus 1 + channel, modulo 256, so it differs from the default and
  // from channel to channel: a default of 30 on channel 2 gives 33.
  const auto valueOf = [](int channel, int param) {
    return static_cast<uint8_t>((defaultParams[param] + 1 + channel) % 256);
  };
  std::vector<MidiAtFrame> setUp;
  for (int c = 0; c < 16; ++c) {
    const auto status = static_cast<uint8_t>(0xB0 | c);
    // Starts at 1 to skip parameter 0, the Reserved byte.
    for (int p = 1; p < paramCount; ++p) {
      const uint8_t value = valueOf(c, p);
      setUp.push_back({0, {status, 99, 0}});
      setUp.push_back({0, {status, 98, static_cast<uint8_t>(p)}});
      // value is at most 255, so the high part is 0 or 1: 200 is sent as 1 and 72.
      setUp.push_back({0, {status, 6, static_cast<uint8_t>(value >> 7)}});
      setUp.push_back({0, {status, 38, static_cast<uint8_t>(value & 127)}});
    }
  }
  // 16 channels × 45 parameters × 4 controllers gives 2,880.
  ASSERT_EQ(setUp.size(), 2'880u);
  std::vector<float> out;
  instance.run(256, setUp, 0, out);
  Instruments saved;
  std::string message;
  // The values are checked in the state the plugin saves, parsed back as song text.
  ASSERT_TRUE(instrumentsFromText(instance.savedInstruments(), saved, message)) << message;
  for (int c = 0; c < 16; ++c) {
    for (int p = 1; p < paramCount; ++p) {
      ASSERT_EQ(saved.params[c][p], valueOf(c, p)) << "channel " << c << ", parameter " << p;
    }
  }
}

TEST_F(Lv2Host, ControlPortsChangeTheSound) {
  ASSERT_NE(plugin, nullptr);
  testing::SongBuilder song;
  song.note(2, 50, 0, 200)
      .change(2, ParamId::LowpassCutoff, 30, 16)
      .change(2, ParamId::ChannelPan, 0, 16);
  const std::vector<uint8_t> image = song.image();
  std::vector<MidiAtFrame> notes;
  const auto songMidi = testing::songAsMidi(image, 300);
  for (const MidiAtFrame& m : *songMidi) {
    // The mask keeps status bytes 0x80 to 0x9F, note-off and note-on on any channel.
    if ((m.bytes[0] & 0xE0) == 0x80) notes.push_back(m);  // the changes come as control ports
  }
  Lv2Instance instance(world, plugin, 44'100);
  ASSERT_TRUE(instance.loaded());
  std::vector<float> out;
  size_t next = 0;
  // Blocks of 1,024 frames make pos reach 1,024 exactly, tick 16 × 64, where the song's changes
  // fall.
  for (int64_t pos = 0; pos < 30'000; pos += 1'024) {
    const auto n = static_cast<uint32_t>(std::min<int64_t>(1'024, 30'000 - pos));
    if (pos == 16 * 64) {
      // The control index is the channel times paramCount plus the parameter, here channel 2's
      // LowpassCutoff.
      instance.setControl(2 * paramCount + static_cast<int>(ParamId::LowpassCutoff), 30);
      instance.setControl(2 * paramCount + static_cast<int>(ParamId::ChannelPan), 0);
    }
    std::vector<MidiAtFrame> events;
    for (; next < notes.size() && notes[next].frame < pos + n; ++next)
      events.push_back(notes[next]);
    instance.run(n, events, pos, out);
  }
  EXPECT_EQ(testing::firstDifference(out, testing::rendered(image, 30'000)), -1);
}

}  // namespace
}  // namespace tickwave
