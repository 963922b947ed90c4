// A parameter change from the host or by NRPN acts exactly as a song's parameter-change event
// of the same byte at the same tick: mid-note, on a voice of several unison oscillators, for
// every parameter.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "plugin/host_songs.h"
#include "plugin/nrpn_messages.h"
#include "plugin/plugin_engine.h"
#include "support/song_builder.h"

namespace tickwave {
namespace {

using testing::firstDifference;
using testing::rendered;

constexpr int channel = 2;
constexpr uint8_t note = 40;
constexpr int32_t changeTick = 137;
constexpr int64_t frames = 400 * blockFrames;

// A saw of four unison oscillators with a running pitch LFO and ramp, an
// echo and a filter LFO: every group of parameters is heard.
testing::SongBuilder instrument() {
  testing::SongBuilder song;
  song.set(channel, ParamId::Waveform, 1)
      .set(channel, ParamId::UnisonCount, 4)
      .set(channel, ParamId::UnisonSpread, 40)
      .set(channel, ParamId::PitchLfoRate, 20)
      .set(channel, ParamId::PitchLfoDepth, 30)
      .set(channel, ParamId::FilterEnvLfoDepth, 50)
      .set(channel, ParamId::DelayTimeLeft, 9)
      .set(channel, ParamId::DelayFeedbackLeft, 60)
      .set(channel, ParamId::ReverbSend, 40);
  return song;
}

// Plays the channel's note from tick 0 in calls of `call` frames; before the
// call that starts at the change's frame, change() runs.
template <class Change>
std::vector<float> played(PluginEngine& plugin, uint32_t call, Change change) {
  std::vector<float> out;
  std::vector<float> left(call);
  std::vector<float> right(call);
  const TimedMidi on = testing::midiMessage(0x90 | channel, note + midiNoteOffset, 100);
  for (int64_t pos = 0; pos < frames; pos += call) {
    if (pos == changeTick * blockFrames) change(pos);
    plugin.process(left.data(), right.data(), call, pos == 0 ? &on : nullptr, pos == 0 ? 1 : 0);
    for (uint32_t f = 0; f < call; ++f) {
      out.push_back(left[f]);
      out.push_back(right[f]);
    }
  }
  return out;
}

TEST(PluginParameterChange, EveryParameterMidNoteActsAsTheSongsEvent) {
  const std::string state = testing::instrumentsText(instrument().image());
  for (int index = 1; index < paramCount; ++index) {
    const auto id = static_cast<ParamId>(index);
    const uint8_t before = testing::songParams(instrument().image())[channel * paramCount + index];
    const auto value = static_cast<uint8_t>(before == 0 ? 3 : before / 2);
    testing::SongBuilder song = instrument();
    song.noteOn(channel, note, 0).change(channel, id, value, changeTick);
    const std::vector<float> expected = rendered(song.image(), frames);

    auto host = std::make_unique<PluginEngine>();
    std::string error;
    ASSERT_TRUE(host->setState(state, error)) << error;
    const std::vector<float> byHost = played(*host, blockFrames, [&](int64_t) {
      host->setParameter(channel * paramCount + index, value);
    });
    // The host's table bytes rebuild the tables (next test); a song's do not.
    const bool shapesTables =
        id == ParamId::Waveform || (id >= ParamId::Harmonic1 && id <= ParamId::Harmonic4);
    if (!shapesTables) {
      EXPECT_EQ(firstDifference(byHost, expected), -1) << paramNames[index] << " by the host";
    }

    auto midi = std::make_unique<PluginEngine>();
    ASSERT_TRUE(midi->setState(state, error)) << error;
    const std::vector<float> byNrpn = played(*midi, blockFrames, [&](int64_t pos) {
      for (const TimedMidi& m : testing::nrpnChange(channel, index, value)) midi->queueMidi(pos, m);
    });
    EXPECT_EQ(firstDifference(byNrpn, expected), -1) << paramNames[index] << " by NRPN";
  }
}

// Waveform and Harmonic1-4 from the host on a playing channel rebuild its
// tables at the block the change takes effect (a song's event of them, and NRPN,
// leave the tables as they are: heard as the song without the change); after a
// reset the channel plays as a song with the new instrument.
TEST(PluginParameterChange, HostTableBytesRebuildTheTablesAtTheirBlock) {
  const std::string state = testing::instrumentsText(instrument().image());
  for (const auto& [id, value] : {std::pair{ParamId::Waveform, 2}, {ParamId::Harmonic2, 90}}) {
    const int index = channel * paramCount + static_cast<int>(id);
    testing::SongBuilder unchanged = instrument();
    unchanged.noteOn(channel, note, 0);
    const std::vector<float> before = rendered(unchanged.image(), frames);

    auto host = std::make_unique<PluginEngine>();
    std::string error;
    ASSERT_TRUE(host->setState(state, error)) << error;
    const std::vector<float> byHost = played(*host, blockFrames, [&](int64_t) {
      host->setParameter(index, static_cast<uint8_t>(value));
    });
    EXPECT_EQ(firstDifference(byHost, before), changeTick * blockFrames) << paramNames[index];

    auto midi = std::make_unique<PluginEngine>();
    ASSERT_TRUE(midi->setState(state, error)) << error;
    const std::vector<float> byNrpn = played(*midi, blockFrames, [&](int64_t pos) {
      for (const TimedMidi& m : testing::nrpnChange(channel, static_cast<int>(id), value)) {
        midi->queueMidi(pos, m);
      }
    });
    EXPECT_EQ(firstDifference(byNrpn, before), -1) << paramNames[index] << " by NRPN";

    testing::SongBuilder changed = instrument();
    changed.set(channel, id, static_cast<uint8_t>(value)).noteOn(channel, note, 0);
    host->reset();
    EXPECT_EQ(firstDifference(played(*host, blockFrames, [](int64_t) {}),
                              rendered(changed.image(), frames)),
              -1)
        << paramNames[index] << " after a reset";
  }
}

// The instruments given as host values before the first note sound as the
// song's instrument blocks: a whole block applied in order, as at a song's load.
// As events, UnisonCount 2 would leave the pitch LFO's per-oscillator rates as
// one oscillator has them, which is heard once a later change gives the LFO
// depth (the case below, at its ticks).
TEST(PluginParameterChange, HostValuesBeforeTheFirstNoteActAsTheInstrument) {
  testing::SongBuilder song;
  song.set(0, ParamId::UnisonCount, 2)
      .noteOn(0, note, 0)
      .change(0, ParamId::PitchLfoRate, 60, 758)
      .change(0, ParamId::PitchLfoDepth, 200, 827);
  constexpr int64_t length = 900 * blockFrames;
  const std::vector<float> expected = rendered(song.image(), length);
  for (const uint32_t call : {64u, 37u, 13u}) {
    auto plugin = std::make_unique<PluginEngine>();
    plugin->setParameter(static_cast<int>(ParamId::UnisonCount), 2);
    plugin->queueMidi(0, testing::midiMessage(0x90, note + midiNoteOffset, 100));
    std::vector<float> out;
    std::vector<float> left(call);
    std::vector<float> right(call);
    for (int64_t pos = 0; pos < length; pos += call) {
      // A change made before the first call that starts within the block
      // before its tick: it takes effect at the tick.
      for (const auto& [tick, id, value] :
           {std::tuple{758, ParamId::PitchLfoRate, 60}, {827, ParamId::PitchLfoDepth, 200}}) {
        const int64_t at = tick * blockFrames;
        if (pos > at - blockFrames && pos <= at && pos - call <= at - blockFrames) {
          plugin->setParameter(static_cast<int>(id), static_cast<uint8_t>(value));
        }
      }
      plugin->process(left.data(), right.data(), call, nullptr, 0);
      for (uint32_t f = 0; f < call; ++f) {
        out.push_back(left[f]);
        out.push_back(right[f]);
      }
    }
    out.resize(expected.size());
    EXPECT_EQ(firstDifference(out, expected), -1) << call << "-frame calls";
  }
}

}  // namespace
}  // namespace tickwave
