// The plugin core plays fixture songs, sent as MIDI, exactly as the renderer renders them, at
// any host block size; events, parameters and the state take effect where they should.
#include "plugin/plugin_engine.h"

#include <gtest/gtest.h>
#include <samplerate.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "plugin/host_songs.h"
#include "plugin/resampled_output.h"
#include "support/fixture_songs.h"
#include "support/song_builder.h"
#include "support/song_midi.h"
#include "support/started_song.h"

namespace tickwave {
namespace {

using testing::BlockPlan;
using testing::firstDifference;
using testing::MidiAtFrame;
using testing::midiFixtures;
using testing::randomPlan;
using testing::rendered;

// Plays frames from to to of the messages through the core, calling process
// with the plan's sizes, and returns them interleaved. The core must have
// played up to from already.
std::vector<float> played(PluginEngine& plugin, const std::vector<MidiAtFrame>& midi, int64_t from,
                          int64_t to, const BlockPlan& plan) {
  std::vector<float> out;
  std::vector<float> left(8'192);
  std::vector<float> right(8'192);
  std::vector<TimedMidi> events;
  size_t next = 0;
  while (next < midi.size() && midi[next].frame < from) ++next;
  size_t call = 0;
  for (int64_t pos = from; pos < to;) {
    const auto n =
        static_cast<uint32_t>(std::min<int64_t>(testing::planBlock(plan, call++), to - pos));
    events.clear();
    for (; next < midi.size() && midi[next].frame < pos + n; ++next) {
      TimedMidi e;
      e.frame = static_cast<uint32_t>(midi[next].frame - pos);
      e.size = 3;
      std::memcpy(e.bytes, midi[next].bytes, 3);
      events.push_back(e);
    }
    plugin.process(left.data(), right.data(), n, events.data(),
                   static_cast<uint32_t>(events.size()));
    for (uint32_t f = 0; f < n; ++f) {
      out.push_back(left[f]);
      out.push_back(right[f]);
    }
    pos += n;
  }
  return out;
}

TEST(PluginEngine, PlaysFixtureSongsAsTheRendererAtAnyHostBlockSize) {
  const std::vector<BlockPlan> plans = {{1}, {63}, {64}, {65}, {1'000}, {8'192}, randomPlan(7)};
  const std::vector<testing::FixtureSong> songs = midiFixtures();
  ASSERT_GE(songs.size(), 6u);  // the fixtures whose notes MIDI can carry, and the heaviest load
  for (const testing::FixtureSong& song : songs) {
    const std::vector<uint8_t> image = song.song.image();
    const int64_t frames = static_cast<int64_t>(song.seconds * sampleRate);
    const auto midi = testing::songAsMidi(image, frames / blockFrames + 1);
    const std::vector<float> expected = rendered(image, frames);
    for (const BlockPlan& plan : plans) {
      auto plugin = std::make_unique<PluginEngine>();
      std::string message;
      ASSERT_TRUE(plugin->setState(testing::instrumentsText(image), message)) << message;
      EXPECT_EQ(firstDifference(played(*plugin, *midi, 0, frames, plan), expected), -1)
          << song.name << ", first host block " << plan.front() << " frames";
    }
  }
}

// Mute and solo: the channels heard sound as the renderer's solo and mute give them, from the
// block after the change, at any host block size.
TEST(PluginEngine, HeardChannelsSoundAsTheRenderersSoloAndMute) {
  const std::vector<testing::FixtureSong> songs = midiFixtures();
  const testing::FixtureSong& song = songs.front();
  const std::vector<uint8_t> image = song.song.image();
  const int64_t frames = 3 * sampleRate;
  const auto midi = testing::songAsMidi(image, frames / blockFrames + 1);
  for (const ChannelMask heard :
       {ChannelMask{0x0001}, ChannelMask{0xFFFE}, ChannelMask{0x0000}, ChannelMask{0x00F0}}) {
    auto plugin = std::make_unique<PluginEngine>();
    std::string message;
    ASSERT_TRUE(plugin->setState(testing::instrumentsText(image), message)) << message;
    plugin->setHeardChannels(heard);
    EXPECT_EQ(firstDifference(played(*plugin, *midi, 0, frames, {100, 37, 512}),
                              rendered(image, frames, heard)),
              -1)
        << song.name << ", heard " << heard;
    EXPECT_EQ(plugin->heardChannels(), heard);
  }
}

// The meters: a playing channel's level shows; a channel that never played reads 0, and one
// long silent reads 0 again (the meter stops changing, so an idle editor stays idle).
TEST(PluginEngine, ChannelLevelsFollowEachChannelsPeakAndFallToZero) {
  constexpr int64_t noteOff = 400 * blockFrames;  // the default attack takes 117 blocks
  std::vector<MidiAtFrame> midi(2);
  midi[0] = {0, {0x92, 57 + midiNoteOffset, 100}};
  midi[1] = {noteOff, {0x82, 57 + midiNoteOffset, 0}};
  auto plugin = std::make_unique<PluginEngine>();
  // The channel alone, without reverb: the output is its panned block. Its level holds the last
  // block's peak and never passes the loudest block's.
  const std::vector<float> out = played(*plugin, midi, 0, 300 * blockFrames, {256});
  float lastPeak = 0;
  float loudest = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    loudest = std::max(loudest, std::fabs(out[i]));
    if (i >= out.size() - 2 * blockFrames) lastPeak = std::max(lastPeak, std::fabs(out[i]));
  }
  EXPECT_GT(lastPeak, 0.001f);
  EXPECT_GE(plugin->channelLevel(2), lastPeak);
  EXPECT_LE(plugin->channelLevel(2), loudest);
  for (int c = 0; c < channelCount; ++c) {
    if (c != 2) EXPECT_EQ(plugin->channelLevel(c), 0.0f) << "channel " << c;
  }
  const float playing = plugin->channelLevel(2);
  played(*plugin, midi, 300 * blockFrames, noteOff + 30 * sampleRate, {4'096});
  EXPECT_EQ(plugin->channelLevel(2), 0.0f)
      << "still " << plugin->channelLevel(2) << " from " << playing;
}

// Host parameter values given before the first note are the instruments: they
// sound as the song with those instrument blocks (its tables, and values that
// depend on several bytes, included); a value the parameter already has is no
// change. (Changes on a channel that has played act as the song's events:
// plugin_param_change_test.cpp.)
TEST(PluginEngine, HostValuesBeforeTheNotesSoundAsTheSongsInstruments) {
  for (const testing::FixtureSong& fixture : midiFixtures()) {
    const std::vector<uint8_t> params = testing::songParams(fixture.song.image());
    testing::SongBuilder song;
    for (int i = 0; i < pluginParamCount; ++i) {
      if (params[i] == defaultParams[paramIndexInBlock(i)]) continue;
      song.set(paramChannel(i), static_cast<ParamId>(paramIndexInBlock(i)), params[i]);
    }
    for (int c = 0; c < channelCount; ++c) song.note(c, static_cast<uint8_t>(40 + c), 2 + c, 300);
    const std::vector<uint8_t> image = song.image();
    constexpr int64_t frames = 30'000;
    std::vector<MidiAtFrame> notes;
    const auto songMidi = testing::songAsMidi(image, frames / blockFrames + 1);
    for (const MidiAtFrame& m : *songMidi) {
      if ((m.bytes[0] & 0xE0) == 0x80) notes.push_back(m);  // note-on and note-off
    }
    auto plugin = std::make_unique<PluginEngine>();
    for (int i = 0; i < pluginParamCount; ++i) plugin->setParameter(i, params[i]);
    EXPECT_EQ(firstDifference(played(*plugin, notes, 0, frames, {512}), rendered(image, frames)),
              -1)
        << fixture.name;
  }
}

// A message at frame f and a host parameter change made before the call that
// starts at f act as song events at tick ceil(f / 64).
TEST(PluginEngine, EventsTakeEffectAtTheFirstBlockStartingAtOrAfterTheirFrame) {
  struct Case {
    int64_t frame;
    int32_t tick;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {63, 1}, {64, 1}, {65, 2}, {1'000, 16}, {1'024, 16}};
  constexpr int64_t frames = 4'096;
  for (const Case& c : cases) {
    testing::SongBuilder song;
    song.note(3, 57, c.tick, c.tick + 20).change(3, ParamId::LowpassCutoff, 40, c.tick);
    const std::vector<float> expected = rendered(song.image(), frames);

    std::vector<MidiAtFrame> midi(2);
    midi[0] = {c.frame, {0x93, 57 + midiNoteOffset, 1}};
    midi[1] = {c.frame + 20 * blockFrames, {0x83, 57 + midiNoteOffset, 0}};
    auto plugin = std::make_unique<PluginEngine>();
    // A call that ends at c.frame, then the change, then the rest.
    std::vector<float> out = played(*plugin, midi, 0, c.frame, {static_cast<uint32_t>(c.frame)});
    plugin->setParameter(3 * paramCount + static_cast<int>(ParamId::LowpassCutoff), 40);
    const std::vector<float> rest = played(*plugin, midi, c.frame, frames, {100});
    out.insert(out.end(), rest.begin(), rest.end());
    EXPECT_EQ(firstDifference(out, expected), -1) << "event at frame " << c.frame;
  }
}

TEST(PluginEngine, StateIsSongTextThatRestoresEveryInstrument) {
  const std::vector<uint8_t> image = testing::fixtureSongs()[4].song.image();
  auto plugin = std::make_unique<PluginEngine>();
  std::string message;
  ASSERT_TRUE(plugin->setState(testing::instrumentsText(image), message)) << message;
  played(*plugin, {}, 0, 64, {64});  // the state takes effect at a block boundary
  const std::string text = plugin->state();
  EXPECT_EQ(text.rfind("tickwave song 1", 0), 0u) << text;
  for (int i = 0; i < pluginParamCount; ++i) {
    ASSERT_EQ(plugin->parameter(i), testing::songParams(image)[i]) << pluginParamName(i);
  }
  Instruments back;
  ASSERT_TRUE(instrumentsFromText(text, back, message)) << message;
  Instruments expected;
  ASSERT_TRUE(instrumentsFromText(testing::instrumentsText(image), expected, message));
  EXPECT_EQ(back.params, expected.params);
}

TEST(PluginEngine, AStateThatDoesNotParseIsRefusedAndTheSoundKept) {
  const testing::FixtureSong song = testing::fixtureSongs()[1];
  const std::vector<uint8_t> image = song.song.image();
  constexpr int64_t frames = 44'100;
  const auto midi = testing::songAsMidi(image, frames / blockFrames + 1);
  auto plugin = std::make_unique<PluginEngine>();
  std::string message;
  ASSERT_TRUE(plugin->setState(testing::instrumentsText(image), message));
  std::vector<float> out = played(*plugin, *midi, 0, 1'000, {1'000});
  const std::string bad[] = {"", "tickwave song 1\ninstrument 1\n  NoSuchParameter 3\nend\n",
                             "not a song"};
  for (const std::string& text : bad) {
    message.clear();
    EXPECT_FALSE(plugin->setState(text, message)) << text;
    EXPECT_FALSE(message.empty()) << text;
  }
  const std::vector<float> rest = played(*plugin, *midi, 1'000, frames, {333});
  out.insert(out.end(), rest.begin(), rest.end());
  EXPECT_EQ(firstDifference(out, rendered(image, frames)), -1);
}

// A channel copied as song text pastes back as the same instrument on any channel; of a text
// with several instruments, a channel takes its own, else the first.
TEST(PluginState, ChannelTextPastesBackOntoAnyChannel) {
  const std::vector<uint8_t> params =
      testing::songParams(testing::fixtureSongs().front().song.image());
  InstrumentParams bass{};
  std::copy(params.begin() + 4 * paramCount, params.begin() + 5 * paramCount, bass.begin());
  InstrumentName name{};
  std::memcpy(name.data(), "low end", 7);
  const std::string text = channelToText(4, bass, name);
  for (int channel : {0, 4, 15}) {
    const auto pasted = pastedInstrument(text, channel);
    ASSERT_TRUE(pasted) << text;
    EXPECT_EQ(pasted->params, bass);
    EXPECT_EQ(pasted->name, name);
  }
  const auto defaults = pastedInstrument(channelToText(2, defaultParams, {}), 2);
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->params, defaultParams);

  const std::string several =
      "tickwave song 1\ninstrument 1 a\n  LowpassCutoff 20\nend\n"
      "instrument 3 b\n  LowpassCutoff 30\nend\n";
  const auto cutoffOf = [&](int channel) {
    return pastedInstrument(several, channel)->params[static_cast<size_t>(ParamId::LowpassCutoff)];
  };
  EXPECT_EQ(cutoffOf(3), 30);  // its own
  EXPECT_EQ(cutoffOf(1), 20);
  EXPECT_EQ(cutoffOf(7), 20);  // the first
  EXPECT_FALSE(pastedInstrument("not a song", 0));
  EXPECT_FALSE(pastedInstrument("", 0));
}

TEST(PluginEngine, ParameterNamesComeFromTheParamIds) {
  EXPECT_EQ(pluginParamCount, 736);
  EXPECT_EQ(pluginParamName(0), "Channel 1 Reserved");
  EXPECT_EQ(pluginParamName(46 + 31), "Channel 2 LowpassCutoff");
  EXPECT_EQ(pluginParamName(735), "Channel 16 StepGate");
  EXPECT_EQ(pluginParamSymbol(735), "ch16_StepGate");
}

}  // namespace
}  // namespace tickwave

namespace tickwave {
namespace {

// The song's render, lead() frames late, through the same converter in one go.
std::vector<float> renderResampled(const std::vector<uint8_t>& image, int64_t frames, int64_t lead,
                                   double rate) {
  std::vector<float> input(2 * static_cast<size_t>(lead), 0.0f);
  const std::vector<float> song = testing::rendered(image, frames);
  input.insert(input.end(), song.begin(), song.end());
  std::vector<float> output(static_cast<size_t>(static_cast<double>(input.size()) * rate / 44'100) +
                            64);
  SRC_DATA data{};
  data.data_in = input.data();
  data.data_out = output.data();
  data.input_frames = static_cast<long>(input.size() / 2);
  data.output_frames = static_cast<long>(output.size() / 2);
  data.src_ratio = rate / 44'100;
  data.end_of_input = 1;
  src_simple(&data, resamplerType(), 2);
  output.resize(2 * static_cast<size_t>(data.output_frames_gen));
  return output;
}

// At other host rates the engine's output is resampled, every message is delayed
// by lead() engine frames and the host is told latency() host frames: the output
// is the song's render, that much later, through the converter.
TEST(ResampledOutput, PlaysTheRenderResampledAndDelayedByTheReportedLatency) {
  const testing::FixtureSong song = testing::fixtureSongs()[2];
  const std::vector<uint8_t> image = song.song.image();
  constexpr int64_t frames = 44'100;
  const auto midi = testing::songAsMidi(image, frames / blockFrames + 1);
  for (const double rate : {48'000.0, 22'050.0, 96'000.0, 192'000.0}) {
    const double ratio = rate / 44'100;
    auto engine = std::make_unique<PluginEngine>();
    ResampledOutput output(*engine);
    output.setHostRate(rate);
    EXPECT_EQ(output.lead() % blockFrames, 0);
    EXPECT_EQ(output.latency(),
              static_cast<uint32_t>(std::llround(static_cast<double>(output.lead()) * ratio)));
    std::string message;
    ASSERT_TRUE(engine->setState(testing::instrumentsText(image), message));
    const auto hostFrames = static_cast<int64_t>(static_cast<double>(frames) * ratio);
    std::vector<float> played;
    std::vector<float> left(500);
    std::vector<float> right(500);
    size_t next = 0;
    for (int64_t pos = 0; pos < hostFrames; pos += 500) {
      const auto n = static_cast<uint32_t>(std::min<int64_t>(500, hostFrames - pos));
      std::vector<TimedMidi> events;
      for (; next < midi->size(); ++next) {
        const int64_t at = std::llround(static_cast<double>((*midi)[next].frame) * ratio);
        if (at >= pos + n) break;
        TimedMidi e;
        e.frame = static_cast<uint32_t>(at - pos);
        e.size = 3;
        std::memcpy(e.bytes, (*midi)[next].bytes, 3);
        events.push_back(e);
      }
      output.process(left.data(), right.data(), n, events.data(),
                     static_cast<uint32_t>(events.size()));
      for (uint32_t f = 0; f < n; ++f) {
        played.push_back(left[f]);
        played.push_back(right[f]);
      }
    }
    const std::vector<float> expected = renderResampled(image, frames, output.lead(), rate);
    double worst = 0;
    for (size_t i = 0; i + 2'000 < played.size() && i < expected.size(); ++i) {
      worst = std::max(worst, static_cast<double>(std::fabs(played[i] - expected[i])));
    }
    EXPECT_LT(worst, 1e-6) << rate << " Hz";
  }
}

}  // namespace
}  // namespace tickwave
