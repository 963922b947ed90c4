// The built CLAP plugin in a host made on the CLAP headers: fixture songs sent as MIDI events
// play exactly as the renderer renders them, at several host block sizes; the state and the
// parameters travel through the host's state save and load.
#include "plugin/clap_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "params/param_meaning.h"
#include "plugin/clap_song_play.h"
#include "plugin/host_automation.h"
#include "plugin/host_songs.h"
#include "plugin/plugin_engine.h"
#include "plugin/plugin_params.h"
#include "song/param_id.h"
#include "support/song_builder.h"

namespace tickwave {
namespace {

using testing::BlockPlan;
using testing::ClapHost;
using testing::dpfState;
using testing::MidiAtFrame;
using testing::playedInHost;

constexpr const char* pluginId = "org.tickwave.instrument";

TEST(ClapHost, PlaysFixtureSongsAsTheRendererAtSeveralBlockSizes) {
  const std::vector<BlockPlan> plans = {{1}, {63}, {64}, {1'000}, {8'192}, testing::randomPlan(13)};
  for (const testing::FixtureSong& song : testing::midiFixtures()) {
    const std::vector<uint8_t> image = song.song.image();
    const int64_t frames = static_cast<int64_t>(song.seconds * 44'100);
    const std::vector<float> expected = testing::rendered(image, frames);
    for (const BlockPlan& plan : plans) {
      ClapHost host(TICKWAVE_CLAP_FILE, pluginId);
      ASSERT_TRUE(host.loaded()) << TICKWAVE_CLAP_FILE;
      ASSERT_TRUE(host.activate(44'100, 8'192));
      EXPECT_EQ(testing::firstDifference(playedInHost(host, image, frames, plan), expected), -1)
          << song.name << ", first host block " << plan.front() << " frames";
    }
  }
}

TEST(ClapHost, StateSavedByOneInstanceRestoresAnother) {
  const testing::FixtureSong song = testing::fixtureSongs()[4];
  const std::vector<uint8_t> image = song.song.image();
  ClapHost first(TICKWAVE_CLAP_FILE, pluginId);
  ASSERT_TRUE(first.loaded());
  ASSERT_TRUE(first.activate(44'100, 1'024));
  EXPECT_EQ(first.parameterCount(), static_cast<uint32_t>(pluginAllParamCount));
  playedInHost(first, image, 1'024, {1'024});
  const std::string state = first.saveState();
  EXPECT_NE(state.find("tickwave song 1"), std::string::npos) << state;
  EXPECT_NE(state.find("instrument"), std::string::npos) << state;

  ClapHost second(TICKWAVE_CLAP_FILE, pluginId);
  ASSERT_TRUE(second.loaded());
  ASSERT_TRUE(second.activate(44'100, 1'024));
  ASSERT_TRUE(second.loadState(state));
  // The song's instruments, and the changes its events made in the first
  // 1,024 frames.
  int changed = 0;
  for (uint32_t i = 0; i < 736; ++i) {
    ASSERT_EQ(second.parameterValue(i), first.parameterValue(i)) << "parameter " << i;
    changed += second.parameterValue(i) != defaultParams[i % paramCount];
  }
  EXPECT_GT(changed, 10);
  // The restored instruments sound as a song's: the parameters the state also
  // carries are not applied again over them.
  testing::SongBuilder reference;
  for (uint32_t i = 0; i < 736; ++i) {
    reference.set(static_cast<int>(i / paramCount), static_cast<ParamId>(i % paramCount),
                  static_cast<uint8_t>(first.parameterValue(i)));
  }
  reference.note(0, 45, 0, 40);
  const std::vector<uint8_t> referenceImage = reference.image();
  const auto notes = testing::songAsMidi(referenceImage, 100);
  std::vector<float> out;
  for (int call = 0; call < 4; ++call) {
    for (const MidiAtFrame& m : *notes) {
      if (m.frame >= call * 1'024 && m.frame < (call + 1) * 1'024) {
        second.midi(static_cast<uint32_t>(m.frame - call * 1'024), m.bytes);
      }
    }
    second.process(1'024, out);
  }
  EXPECT_EQ(testing::firstDifference(out, testing::rendered(referenceImage, 4'096)), -1);
}

// Parameters set by the host act as the song's parameter changes, and a host
// parameter event shows in the value the host reads back.
TEST(ClapHost, ParameterEventsChangeTheSound) {
  testing::SongBuilder song;
  song.note(2, 50, 0, 200)
      .change(2, ParamId::LowpassCutoff, 30, 16)
      .change(2, ParamId::ChannelPan, 0, 16);
  const std::vector<uint8_t> image = song.image();
  std::vector<MidiAtFrame> notes;
  const auto songMidi = testing::songAsMidi(image, 300);
  for (const MidiAtFrame& m : *songMidi) {
    if ((m.bytes[0] & 0xE0) == 0x80) notes.push_back(m);  // the changes come as parameters
  }
  ClapHost host(TICKWAVE_CLAP_FILE, pluginId);
  ASSERT_TRUE(host.loaded());
  ASSERT_TRUE(host.activate(44'100, 1'024));
  std::vector<float> out;
  size_t next = 0;
  for (int64_t pos = 0; pos < 30'000; pos += 1'024) {
    const auto n = static_cast<uint32_t>(std::min<int64_t>(1'024, 30'000 - pos));
    if (pos == 16 * 64) {
      host.parameter(0, 2 * paramCount + static_cast<int>(ParamId::LowpassCutoff), 30);
      host.parameter(0, 2 * paramCount + static_cast<int>(ParamId::ChannelPan), 0);
    }
    for (; next < notes.size() && notes[next].frame < pos + n; ++next) {
      host.midi(static_cast<uint32_t>(notes[next].frame - pos), notes[next].bytes);
    }
    host.process(n, out);
  }
  EXPECT_EQ(host.parameterValue(2 * paramCount + static_cast<int>(ParamId::LowpassCutoff)), 30);
  EXPECT_EQ(testing::firstDifference(out, testing::rendered(image, 30'000)), -1);
}

// Hosts may automate every parameter but the wave-shape bytes and the hidden Reserved byte of
// each channel.
TEST(ClapHost, WaveShapeParametersAreNotAutomatable) {
  ClapHost host(TICKWAVE_CLAP_FILE, pluginId);
  ASSERT_TRUE(host.loaded());
  int notAutomatable = 0;
  for (uint32_t i = 0; i < 736; ++i) {
    const bool automatable = (host.parameterFlags(i) & CLAP_PARAM_IS_AUTOMATABLE) != 0;
    const bool reserved = i % paramCount == static_cast<uint32_t>(ParamId::Reserved);
    EXPECT_EQ(automatable, pluginParamAutomatable(static_cast<int>(i)) && !reserved)
        << pluginParamName(static_cast<int>(i));
    notAutomatable += !automatable;
  }
  EXPECT_EQ(notAutomatable, 16 * 6);
}

// Host automation inside a block takes effect at its own frame: changes at ticks 16, 40 and 41
// sent as parameter events at their frames, in blocks that hold several of them.
TEST(ClapHost, ParameterEventsInsideABlockActAtTheirFrames) {
  const auto changes = testing::automationInsideBlocks();
  const std::vector<uint8_t> image = testing::automatedSong(changes);
  const int64_t length = 15'000;
  const std::vector<float> expected = testing::rendered(image, length);
  for (const bool playing : {false, true}) {
    for (const int64_t block : {4'096, 1'000, 37}) {
      ClapHost host(TICKWAVE_CLAP_FILE, pluginId);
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
TEST(ClapHost, AutomationMeetsNrpnAtTheSameFrameAtEveryRate) {
  EXPECT_EQ(testing::automationAgainstNrpn(
                [] { return std::make_unique<ClapHost>(TICKWAVE_CLAP_FILE, pluginId); }),
            "");
}

// Messages beyond what the plugin holds are dropped, and the host's log says how many when the
// plugin is deactivated (never from the audio thread): 4,096 notes a frame for 64 frames, all
// waiting for the same engine block.
TEST(ClapHost, DroppedMessagesAreReportedOnTheHostsLog) {
  ClapHost host(TICKWAVE_CLAP_FILE, pluginId);
  ASSERT_TRUE(host.loaded());
  ASSERT_TRUE(host.activate(44'100, 64));
  const uint8_t note[3] = {0x90, 60, 100};
  std::vector<float> out;
  for (int call = 0; call < 64; ++call) {
    for (int i = 0; i < 4'096; ++i) host.midi(0, note);
    ASSERT_TRUE(host.process(1, out));
  }
  ::testing::internal::CaptureStderr();
  host.deactivate();
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("MIDI dropped"), std::string::npos) << log;
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(host.activate(44'100, 64));
  ASSERT_TRUE(host.process(64, out));
  host.deactivate();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "reported twice";
}

// CLAP's reset silences the plugin as at its creation, its instruments kept: a song played after
// a reset that cut a held note, an echo and the reverb equals the render, from the reset on.
TEST(ClapHost, ResetSilencesThePluginAndKeepsItsInstruments) {
  const testing::FixtureSong song = testing::fixtureSongs()[4];
  const std::vector<uint8_t> image = song.song.image();
  const int64_t frames = static_cast<int64_t>(song.seconds * 44'100);
  ClapHost host(TICKWAVE_CLAP_FILE, pluginId);
  ASSERT_TRUE(host.loaded());
  ASSERT_TRUE(host.activate(44'100, 512));
  std::vector<float> before = testing::playedInHost(host, image, 20'037, {512});
  ASSERT_FALSE(before.empty());
  host.reset();
  const auto midi = testing::songAsMidi(image, frames / 64 + 1);
  EXPECT_EQ(testing::firstDifference(testing::playedAfterLoad(host, *midi, frames, {512}),
                                     testing::rendered(image, frames)),
            -1);
}

// CLAP hosts need not offer the latency extension: a rate change that moves the plugin's latency
// is then kept to the plugin, and deactivating after it does not crash.
TEST(ClapHost, RateChangesWithoutTheHostsLatencyExtension) {
  ClapHost host(TICKWAVE_CLAP_FILE, pluginId, false);
  ASSERT_TRUE(host.loaded());
  std::vector<float> out;
  for (const double rate : {48'000.0, 44'100.0, 96'000.0}) {
    ASSERT_TRUE(host.activate(rate, 512));
    EXPECT_EQ(host.latency() == 0, rate == 44'100) << rate;
    ASSERT_TRUE(host.process(512, out));
    host.deactivate();
  }
}

// A full NRPN set-up of all sixteen channels at one frame, every parameter but Reserved, four
// controllers each: 2,880 messages in one process call, every one of which reaches the engine.
TEST(ClapHost, NrpnSetUpOfAllChannelsAtOneFrameArrivesWhole) {
  ClapHost host(TICKWAVE_CLAP_FILE, pluginId);
  ASSERT_TRUE(host.loaded());
  ASSERT_TRUE(host.activate(44'100, 256));
  const auto valueOf = [](int channel, int param) {
    return static_cast<uint8_t>((defaultParams[param] + 1 + channel) % 256);
  };
  int controllers = 0;
  for (int c = 0; c < 16; ++c) {
    const auto status = static_cast<uint8_t>(0xB0 | c);
    for (int p = 1; p < paramCount; ++p) {
      const uint8_t value = valueOf(c, p);
      const uint8_t messages[4][3] = {{status, 99, 0},
                                      {status, 98, static_cast<uint8_t>(p)},
                                      {status, 6, static_cast<uint8_t>(value >> 7)},
                                      {status, 38, static_cast<uint8_t>(value & 127)}};
      for (const auto& m : messages) host.midi(0, m);
      controllers += 4;
    }
  }
  ASSERT_EQ(controllers, 2'880);
  std::vector<float> out;
  ASSERT_TRUE(host.process(256, out));
  for (int c = 0; c < 16; ++c) {
    for (int p = 1; p < paramCount; ++p) {
      // A choice's host value is its index: bytes past the last choice mean the last one.
      const ParamMeaning& m = paramMeaning(static_cast<ParamId>(p));
      const double shown = m.unit == ParamUnit::Choice
                               ? std::min<double>(valueOf(c, p), m.choices.size() - 1)
                               : valueOf(c, p);
      ASSERT_EQ(host.parameterValue(static_cast<uint32_t>(c * paramCount + p)), shown)
          << "channel " << c << ", parameter " << p;
    }
  }
}

// A host that ran the plugin for 37 frames with its transport stopped, then plays the song from
// song position 0: the tick grid follows the song, not the plugin's first process call.
TEST(ClapHost, PlaysFromTheSongsStartAfterAPreRollOffTheGrid) {
  for (const testing::FixtureSong& song : testing::midiFixtures()) {
    const std::vector<uint8_t> image = song.song.image();
    const int64_t frames = static_cast<int64_t>(song.seconds * 44'100);
    const std::vector<float> expected = testing::rendered(image, frames);
    for (const BlockPlan& plan : std::vector<BlockPlan>{{64}, {37}, {512}}) {
      ClapHost host(TICKWAVE_CLAP_FILE, pluginId);
      ASSERT_TRUE(host.loaded());
      ASSERT_TRUE(host.activate(44'100, 512));
      EXPECT_EQ(testing::firstDifference(testing::playedAfterPreRoll(host, image, frames, plan, 37),
                                         expected),
                -1)
          << song.name << ", host blocks of " << plan.front() << " frames";
    }
  }
}

// A parameter a MIDI controller (NRPN) set goes to the host as an output event of that process
// call, so the host keeps, shows and saves the value the engine plays.
TEST(ClapHost, ControllerChangesGoToTheHostAsParameterOutputs) {
  ClapHost host(TICKWAVE_CLAP_FILE, pluginId);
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
  ASSERT_EQ(host.parameterOutputs().size(), 1u);
  EXPECT_EQ(host.parameterOutputs()[0].id, cutoff);
  EXPECT_EQ(host.parameterOutputs()[0].value, 77);
  EXPECT_EQ(host.parameterValue(cutoff), 77);
  ASSERT_TRUE(host.process(512, out));
  EXPECT_TRUE(host.parameterOutputs().empty()) << "told twice";
}

}  // namespace
}  // namespace tickwave
