// The host's timeline at host rates other than 44,100 Hz: a bounce is the same whatever the
// host ran before, and a message is heard at the engine block its song frame gives it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "midi/event_block.h"
#include "plugin/host_songs.h"
#include "plugin/plugin_engine.h"
#include "plugin/resampled_output.h"
#include "support/song_builder.h"

namespace tickwave {
namespace {

using testing::firstDifference;
using testing::MidiAtFrame;

// What the host does: `preRoll` frames with its transport stopped at
// `preRollSong` (or, when preRollPlays, playing from there, silent), then
// playing from song frame songStart, all in calls of `call` frames (the
// pre-roll's last call is cut at the transport's start). A stopped or absent
// timeline throughout when timeline is false.
struct HostRun {
  int64_t preRoll = 0;
  uint32_t call = 256;
  int64_t songStart = 0;
  int64_t preRollSong = 0;
  bool preRollPlays = false;
  bool timeline = true;
};

// The instruments every run plays: unison, echoes and the reverb, so that the
// converter's and the engine's history both show in the output.
std::string instruments() {
  testing::SongBuilder song;
  for (int c = 0; c < 3; ++c) {
    song.set(c, ParamId::Waveform, static_cast<uint8_t>(c))
        .set(c, ParamId::UnisonCount, 3)
        .set(c, ParamId::DelayTimeLeft, 9)
        .set(c, ParamId::DelayFeedbackLeft, 60);
  }
  return testing::instrumentsText(song.image());
}

// Notes and note-offs on three channels at random host song frames from
// `from` on (off the grid almost always).
std::vector<MidiAtFrame> notes(int64_t from, int64_t to) {
  std::mt19937 random(7);
  std::vector<MidiAtFrame> midi;
  for (int64_t frame = from; frame < to; frame += 200 + random() % 1'500) {
    const auto channel = static_cast<uint8_t>(random() % 3);
    const auto note = static_cast<uint8_t>(48 + random() % 12);
    midi.push_back({frame, {static_cast<uint8_t>(0x90 | channel), note, 100}});
    midi.push_back({frame + 700, {static_cast<uint8_t>(0x80 | channel), note, 0}});
  }
  std::stable_sort(midi.begin(), midi.end(),
                   [](const MidiAtFrame& a, const MidiAtFrame& b) { return a.frame < b.frame; });
  return midi;
}

// The host's output from the transport's start on, `frames` host frames,
// interleaved; midi at host song frames.
std::vector<float> played(double rate, const std::vector<MidiAtFrame>& midi, const HostRun& run,
                          int64_t frames) {
  auto engine = std::make_unique<PluginEngine>();
  ResampledOutput output(*engine);
  output.setHostRate(rate);
  std::string message;
  EXPECT_TRUE(engine->setState(instruments(), message)) << message;
  std::vector<float> left(run.call);
  std::vector<float> right(run.call);
  for (int64_t pos = 0; pos < run.preRoll; pos += run.call) {
    const auto n = static_cast<uint32_t>(std::min<int64_t>(run.call, run.preRoll - pos));
    const int64_t song = run.preRollPlays ? run.preRollSong + pos : run.preRollSong;
    if (run.timeline) output.setTimeline({true, run.preRollPlays, song});
    output.process(left.data(), right.data(), n, nullptr, 0);
  }
  std::vector<float> out;
  size_t next = 0;
  while (next < midi.size() && midi[next].frame < run.songStart) ++next;
  for (int64_t pos = 0; pos < frames; pos += run.call) {
    const int64_t song = run.songStart + pos;
    output.setTimeline({run.timeline, run.timeline, song});
    std::vector<TimedMidi> events;
    for (; next < midi.size() && midi[next].frame < song + run.call; ++next) {
      TimedMidi e;
      e.frame = static_cast<uint32_t>(midi[next].frame - song);
      e.size = 3;
      std::memcpy(e.bytes, midi[next].bytes, 3);
      events.push_back(e);
    }
    output.process(left.data(), right.data(), run.call, events.data(),
                   static_cast<uint32_t>(events.size()));
    for (uint32_t f = 0; f < run.call; ++f) {
      out.push_back(left[f]);
      out.push_back(right[f]);
    }
  }
  out.resize(2 * static_cast<size_t>(frames));
  return out;
}

// Stopped, playing elsewhere or nothing before the transport starts, in calls
// of any size: the same samples from the start on, bit for bit, at 48 kHz,
// 96 kHz and 22.05 kHz; from song frame 0 they are those of a fresh instance given no
// timeline (whose output is the render's, resampled and delayed: see
// ResampledOutput.PlaysTheRenderResampledAndDelayedByTheReportedLatency), and
// a host whose transport never plays gets that too.
TEST(ResampledTimeline, ABounceIsTheSameWhateverTheHostRanBefore) {
  for (const double rate : {48'000.0, 96'000.0, 22'050.0}) {
    const auto frames = static_cast<int64_t>(rate);
    // Song frame -3,001: a count-in before the song's start.
    for (const int64_t songStart : {int64_t{0}, int64_t{1'987}, int64_t{10'013}, int64_t{-3'001}}) {
      const std::vector<MidiAtFrame> midi = notes(songStart + 3, songStart + frames - 5'000);
      const std::vector<float> expected = played(rate, midi, {.songStart = songStart}, frames);
      ASSERT_NE(firstDifference(expected, std::vector<float>(expected.size(), 0.0f)), -1);
      const HostRun runs[] = {
          {.preRoll = 37, .call = 64},
          {.preRoll = 37, .call = 37},
          {.preRoll = 1'000, .call = 512},
          {.preRoll = 0, .call = 100},
          {.preRoll = 10'240, .call = 1},
          {.preRoll = 3, .call = 1'000},
          {.preRoll = 4'321, .call = 300, .preRollSong = 50'017, .preRollPlays = true},
          {.preRoll = 777, .call = 64, .preRollSong = songStart + 333, .preRollPlays = true},
      };
      for (HostRun run : runs) {
        run.songStart = songStart;
        EXPECT_EQ(firstDifference(played(rate, midi, run, frames), expected), -1)
            << rate << " Hz, from song frame " << songStart << ", pre-roll " << run.preRoll
            << (run.preRollPlays ? " playing" : " stopped") << ", calls of " << run.call;
      }
    }
    const std::vector<MidiAtFrame> midi = notes(3, frames - 5'000);
    const std::vector<float> fromZero = played(rate, midi, {.call = 37}, frames);
    EXPECT_EQ(
        firstDifference(played(rate, midi, {.call = 37, .timeline = false}, frames), fromZero), -1)
        << rate << " Hz, no timeline";
  }
}

// A note at host song frame h takes effect at engine block ceil(e / 64), e =
// round(h * 44,100 / rate): every h whose e lies in one block gives the same
// samples, the next frame past the block others; whatever the pre-roll and
// song position the transport starts from.
TEST(ResampledTimeline, ANoteIsHeardAtTheEngineBlockOfItsSongFrame) {
  for (const double rate : {48'000.0, 96'000.0}) {
    const double ratio = rate / sampleRate;
    constexpr int64_t block = 150;  // engine frames 9,537..9,600
    // The host frames whose engine frame is in the block, and the first after it.
    int64_t first = 0;
    while (eventBlock(std::llround(static_cast<double>(first) / ratio)) < block) ++first;
    int64_t past = first;
    while (eventBlock(std::llround(static_cast<double>(past) / ratio)) == block) ++past;
    ASSERT_GT(past - first, 60) << rate << " Hz";
    constexpr int64_t frames = 40'000;
    const auto withNote = [&](int64_t at, const HostRun& run) {
      return played(rate, {{at, {0x91, 60, 100}}}, run, frames);
    };
    int64_t heardFirst = -1;
    for (const HostRun& run : {HostRun{.preRoll = 37, .call = 37},
                               HostRun{.preRoll = 1'000, .call = 512, .songStart = 1'987},
                               HostRun{.call = 64, .songStart = 10'000}}) {
      const std::vector<float> expected = withNote(first, run);
      for (const int64_t at : {first + 1, (first + past) / 2, past - 1}) {
        EXPECT_EQ(firstDifference(withNote(at, run), expected), -1)
            << rate << " Hz, note at " << at << ", from song frame " << run.songStart;
      }
      EXPECT_NE(firstDifference(withNote(past, run), expected), -1)
          << rate << " Hz, note at " << past;
      // Where the note is first heard, as a host song frame: the same for
      // every song position the transport starts from, within the converter's
      // phase there (under a host frame).
      const int64_t heard =
          run.songStart + firstDifference(expected, played(rate, {}, run, frames));
      if (heardFirst == -1) heardFirst = heard;
      EXPECT_LE(std::abs(heard - heardFirst), 1)
          << rate << " Hz, from song frame " << run.songStart;
    }
  }
}

}  // namespace
}  // namespace tickwave
