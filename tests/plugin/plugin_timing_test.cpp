// When the core's events are heard: off the grid by the rule the importer shares, on the
// host's timeline whatever came before, at the frame of a timed parameter change, and from
// a clean start after a reset.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "midi/midi_file.h"
#include "midi/midi_song.h"
#include "plugin/host_songs.h"
#include "plugin/plugin_engine.h"
#include "plugin/resampled_output.h"
#include "songtext/song_image_codec.h"
#include "support/midi_file_builder.h"
#include "support/song_builder.h"

namespace tickwave {
namespace {

using testing::firstDifference;
using testing::MidiAtFrame;
using testing::rendered;

// Plays messages at their frames (counted from `from`) through the core in
// calls of `call` frames, for frames in all; before each call, timeline(pos)
// gives the host's timeline for it.
template <class Timeline>
std::vector<float> played(PluginEngine& plugin, const std::vector<MidiAtFrame>& midi,
                          int64_t frames, uint32_t call, Timeline timeline) {
  std::vector<float> out;
  std::vector<float> left(call);
  std::vector<float> right(call);
  size_t next = 0;
  for (int64_t pos = 0; pos < frames; pos += call) {
    const int64_t start = plugin.position();
    plugin.setTimeline(timeline(pos));
    for (; next < midi.size() && midi[next].frame < pos + call; ++next) {
      TimedMidi e;
      e.size = 3;
      std::memcpy(e.bytes, midi[next].bytes, 3);
      plugin.queueMidi(start + (midi[next].frame - pos), e);
    }
    plugin.render(left.data(), right.data(), call);
    for (uint32_t f = 0; f < call; ++f) {
      out.push_back(left[f]);
      out.push_back(right[f]);
    }
  }
  out.resize(2 * static_cast<size_t>(frames));
  return out;
}

HostTimeline none(int64_t) {
  return {};
}

// A file whose MIDI tick is one frame (441 per quarter at 10,000 us per
// quarter), with notes, note-offs, NRPN changes and all notes off at random
// frames: played through the core at those frames it sounds exactly as its
// imported song.
TEST(PluginTiming, AFileAtArbitraryFramesPlaysAsItsImportedSong) {
  std::mt19937 random(3);
  testing::MidiFileBuilder file(441);
  file.tempo(0, 0, 10'000);
  std::vector<MidiAtFrame> midi;
  const auto add = [&](int64_t frame, std::vector<uint8_t> bytes) {
    file.add(1, frame, bytes);
    MidiAtFrame m;
    m.frame = frame;
    std::memcpy(m.bytes, bytes.data(), 3);
    midi.push_back(m);
  };
  int64_t frame = 0;
  for (int i = 0; i < 300; ++i) {
    frame += random() % 400;
    const auto channel = static_cast<uint8_t>(random() % 3);
    const auto note = static_cast<uint8_t>(48 + random() % 5);
    switch (random() % 10) {
      case 0:
        for (const auto& [cc, v] : {std::pair{99, 0}, {98, 31}, {6, 0}, {38, 40 + i % 80}}) {
          add(frame, {static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(cc),
                      static_cast<uint8_t>(v)});
        }
        break;
      case 1:
        add(frame, {static_cast<uint8_t>(0xB0 | channel), 123, 0});
        break;
      case 2:
      case 3:
      case 4:
      case 5:
        add(frame, {static_cast<uint8_t>(0x90 | channel), note, 100});
        break;
      default:
        add(frame, {static_cast<uint8_t>(0x80 | channel), note, 0});
        break;
    }
  }
  MidiFileEvents events;
  std::string error;
  ASSERT_TRUE(readMidiFile(file.bytes(), events, error)) << error;
  const MidiSong song = songFromMidi(events, SongData());
  ASSERT_TRUE(song.ok()) << song.error;
  EXPECT_GT(song.offGrid, 100);
  const int64_t frames = frame + 20'000;
  const std::vector<float> expected = rendered(encodeSongImage(song.song), frames);
  for (const uint32_t call : {64u, 37u, 1'000u}) {
    auto plugin = std::make_unique<PluginEngine>();
    EXPECT_EQ(firstDifference(played(*plugin, midi, frames, call, none), expected), -1)
        << call << "-frame calls";
  }
}

// Whatever the host ran before (a stopped transport for any number of frames),
// the song's events land where the render has them once the transport plays;
// also when it starts at a song position off the grid.
TEST(PluginTiming, TheGridFollowsTheHostsTimeline) {
  // Four channels' notes and changes from tick 80 (frame 5,120) on: up to
  // there the render's engine is silent, as the core's.
  testing::SongBuilder builder;
  for (int c = 0; c < 4; ++c) {
    builder.set(c, ParamId::Waveform, static_cast<uint8_t>(c % 3))
        .set(c, ParamId::UnisonCount, 3)
        .set(c, ParamId::DelayTimeLeft, 7)
        .set(c, ParamId::DelayFeedbackLeft, 50);
    for (int k = 0; k < 12; ++k) {
      const int32_t tick = 80 + 53 * k + 7 * c;
      builder.note(c, static_cast<uint8_t>(36 + 5 * c + k), tick, tick + 30 + k);
    }
    builder.change(c, ParamId::LowpassCutoff, 60, 300 + c);
  }
  const std::vector<uint8_t> image = builder.image();
  constexpr int64_t songFrames = 60'000;
  const auto songMidi = testing::songAsMidi(image, songFrames / blockFrames + 1);
  const std::vector<float> song = rendered(image, songFrames);
  const int64_t firstEvent = 80 * blockFrames;
  struct Case {
    int64_t preRoll;
    int64_t songStart;
    uint32_t call;
  };
  const Case cases[] = {{37, 0, 64},    {37, 0, 37},  {1'000, 0, 512},
                        {0, 0, 100},    {37, 13, 64}, {250, firstEvent - 1'000 + 13, 37},
                        {3, 1'987, 256}};
  for (const Case& c : cases) {
    std::vector<MidiAtFrame> midi;  // frames of the host's calls: pre-roll first
    for (const MidiAtFrame& m : *songMidi) {
      if (m.frame < c.songStart) continue;
      MidiAtFrame shifted = m;
      shifted.frame = m.frame - c.songStart + c.preRoll;
      midi.push_back(shifted);
    }
    std::string message;
    auto plugin = std::make_unique<PluginEngine>();
    ASSERT_TRUE(plugin->setState(testing::instrumentsText(image), message)) << message;
    const int64_t frames = songFrames - c.songStart + c.preRoll;
    const std::vector<float> out =
        played(*plugin, midi, frames, c.call, [&](int64_t pos) -> HostTimeline {
          if (pos < c.preRoll) return {true, false, c.songStart};
          return {true, true, c.songStart + pos - c.preRoll};
        });
    // The pre-roll's calls may run into the song: compare from the first
    // call that plays.
    const int64_t firstPlayed = (c.preRoll + c.call - 1) / c.call * c.call;
    const std::vector<float> heard(out.begin() + 2 * firstPlayed, out.end());
    const std::vector<float> expected(song.begin() + 2 * (c.songStart + firstPlayed - c.preRoll),
                                      song.end());
    EXPECT_EQ(firstDifference(heard, expected), -1)
        << "pre-roll " << c.preRoll << ", from song frame " << c.songStart << ", calls of "
        << c.call;
  }
}

// A jump or loop of the transport, with a note sounding: from the call at the
// new position, blocks start on the song's multiples of 64 again, so a note at
// song frame G starts at the host frame where the song's block ceil(G / 64)
// starts. Seen as the first frame where the output differs from the same calls
// without that note, less where a note's first sound lies in its block. (The
// sounding note's channel has gain 0, so the new note's first small samples
// are not lost in its.)
TEST(PluginTiming, AJumpOrLoopAnchorsTheGridAtTheNewPosition) {
  constexpr uint32_t call = 100;
  constexpr int64_t jumpCall = 30;  // host frame 3,000
  struct Case {
    int64_t jumpTo;   // song frame of the jump call's first frame
    int64_t noteAt;   // song frame of the note after the jump
    int64_t heardAt;  // host frame where it is first heard
  };
  const Case cases[] = {
      {10'013, 10'100, 3'000 + 10'112 - 10'013},  // forward, note off the grid
      {10'013, 10'240, 3'000 + 10'240 - 10'013},  // forward, note on the grid
      {777, 800, 3'000 + 832 - 777},              // back (a loop)
      {1'024, 1'024, 3'000},                      // onto the grid, note at once
  };
  const auto firstSound = [] {
    auto plugin = std::make_unique<PluginEngine>();
    const std::vector<float> out = played(*plugin, {{0, {0x95, 64, 100}}}, 256, 256, none);
    return firstDifference(out, std::vector<float>(out.size(), 0.0f));
  }();
  ASSERT_GE(firstSound, 0);
  ASSERT_LT(firstSound, blockFrames);
  for (const Case& c : cases) {
    std::vector<float> outputs[2];
    for (const bool withNote : {false, true}) {
      auto plugin = std::make_unique<PluginEngine>();
      plugin->setParameter(static_cast<int>(ParamId::ChannelGain), 0);
      std::vector<MidiAtFrame> midi = {{0, {0x90, 60, 100}}};  // sounds throughout
      if (withNote) midi.push_back({jumpCall * call + c.noteAt - c.jumpTo, {0x95, 64, 100}});
      outputs[withNote] = played(*plugin, midi, 6'000, call, [&](int64_t pos) -> HostTimeline {
        if (pos < jumpCall * call) return {true, true, pos};
        return {true, true, c.jumpTo + pos - jumpCall * call};
      });
    }
    EXPECT_EQ(firstDifference(outputs[0], outputs[1]), c.heardAt + firstSound)
        << "jump to " << c.jumpTo << ", note at " << c.noteAt;
  }
}

// A parameter change timed within a call takes effect by the messages' rule:
// at the first block that starts at or after its frame.
TEST(PluginTiming, ATimedParameterChangeTakesEffectAtTheBlockOfItsFrame) {
  struct Case {
    int64_t frame;
    int32_t tick;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {63, 1}, {64, 1}, {65, 2}, {1'000, 16}, {1'024, 16}};
  constexpr int64_t frames = 4'096;
  constexpr int index = 3 * paramCount + static_cast<int>(ParamId::LowpassCutoff);
  for (const Case& c : cases) {
    testing::SongBuilder song;
    song.noteOn(3, 57, 0).change(3, ParamId::LowpassCutoff, 40, c.tick);
    const std::vector<float> expected = rendered(song.image(), frames);
    auto plugin = std::make_unique<PluginEngine>();
    TimedMidi on;
    on.size = 3;
    on.bytes[0] = 0x93;
    on.bytes[1] = 57 + midiNoteOffset;
    on.bytes[2] = 1;
    plugin->queueMidi(0, on);
    plugin->queueParameter(c.frame, index, 40);
    std::vector<float> left(frames);
    std::vector<float> right(frames);
    plugin->render(left.data(), right.data(), frames);
    std::vector<float> out;
    for (int64_t f = 0; f < frames; ++f) {
      out.push_back(left[f]);
      out.push_back(right[f]);
    }
    EXPECT_EQ(firstDifference(out, expected), -1) << "change at frame " << c.frame;
    EXPECT_EQ(plugin->parameter(index), 40);
  }
}

// A rate change resets the engine with the converter: after playing at 48 kHz
// with a note sounding, a song at 44,100 Hz plays exactly as its render; so
// does one after reset() at the same rate.
TEST(PluginTiming, AfterARateChangeOrResetASongPlaysAsItsRender) {
  const testing::FixtureSong fixture = testing::midiFixtures()[1];
  const std::vector<uint8_t> image = fixture.song.image();
  constexpr int64_t frames = 50'000;
  const auto midi = testing::songAsMidi(image, frames / blockFrames + 1);
  const std::vector<float> expected = rendered(image, frames);
  for (const bool rateChange : {true, false}) {
    auto engine = std::make_unique<PluginEngine>();
    ResampledOutput output(*engine);
    std::string message;
    ASSERT_TRUE(engine->setState(testing::instrumentsText(image), message)) << message;
    output.setHostRate(rateChange ? 48'000 : sampleRate);
    std::vector<float> left(4'800);
    std::vector<float> right(4'800);
    TimedMidi on;
    on.size = 3;
    on.bytes[0] = 0x90;
    on.bytes[1] = 60;
    on.bytes[2] = 100;
    output.process(left.data(), right.data(), 4'800, &on, 1);
    output.process(left.data(), right.data(), 4'800, nullptr, 0);
    ASSERT_NE(left[4'799], 0.0f) << "the note sounds";
    if (rateChange) {
      output.setHostRate(sampleRate);
    } else {
      output.reset();
    }
    EXPECT_EQ(engine->position(), 0);
    EXPECT_EQ(firstDifference(played(*engine, *midi, frames, 300, none), expected), -1)
        << (rateChange ? "after a rate change" : "after a reset");
  }
}

}  // namespace
}  // namespace tickwave
