// Host automation at any host rate: a host parameter change and the same change sent as NRPN at
// the same host frame take effect at the same engine tick, with the transport playing or not,
// in calls of any size; at 44,100 Hz both are the song's render.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "plugin/host_songs.h"
#include "plugin/nrpn_messages.h"
#include "plugin/plugin_engine.h"
#include "plugin/resampled_output.h"
#include "support/song_builder.h"

namespace tickwave {
namespace {

using testing::firstDifference;

constexpr int channel = 1;

// A saw of three unison oscillators with an echo and a pitch LFO: every change is heard.
testing::SongBuilder instrument() {
  testing::SongBuilder song;
  song.set(channel, ParamId::Waveform, 1)
      .set(channel, ParamId::UnisonCount, 3)
      .set(channel, ParamId::PitchLfoRate, 20)
      .set(channel, ParamId::DelayTimeLeft, 9)
      .set(channel, ParamId::DelayFeedbackLeft, 60);
  return song;
}

// A parameter change at a host frame, off the 64-frame grid.
struct Change {
  int64_t frame = 0;
  ParamId id = ParamId::Reserved;
  uint8_t value = 0;
};

// Changes of parameters that shape no tables (a host's table bytes rebuild the tables, NRPN's do
// not), every 700 to 2,700 host frames.
std::vector<Change> changes(int64_t length) {
  const ParamId ids[] = {ParamId::LowpassCutoff, ParamId::ChannelGain, ParamId::PitchLfoDepth,
                         ParamId::DelayFeedbackLeft, ParamId::UnisonSpread};
  std::mt19937 random(11);
  std::vector<Change> out;
  for (int64_t frame = 500; frame < length; frame += 700 + random() % 2'000) {
    out.push_back({frame, ids[random() % 5], static_cast<uint8_t>(random() % 128)});
  }
  return out;
}

// How the host sends a change: as automation (a parameter change before the call that starts
// at its frame, as a host that splits its blocks at automation points does) or as NRPN at the
// call's first frame.
enum class Sent { Automation, Nrpn };

// length host frames, interleaved: a note held on the channel from frame 0, the changes sent
// as `sent`, in calls of at most `call` frames split at the changes' frames.
std::vector<float> played(double rate, Sent sent, uint32_t call, bool playing, int64_t length) {
  auto engine = std::make_unique<PluginEngine>();
  ResampledOutput output(*engine);
  output.setHostRate(rate);
  std::string error;
  EXPECT_TRUE(engine->setState(testing::instrumentsText(instrument().image()), error)) << error;
  const std::vector<Change> all = changes(length);
  std::vector<float> out;
  std::vector<float> left(call);
  std::vector<float> right(call);
  size_t next = 0;
  for (int64_t pos = 0; pos < length;) {
    int64_t end = std::min<int64_t>(pos + call, length);
    std::vector<TimedMidi> events;
    if (pos == 0) events.push_back(testing::midiMessage(0x90 | channel, 57, 100));
    if (next < all.size() && all[next].frame == pos) {
      const Change& c = all[next++];
      const int index = channel * paramCount + static_cast<int>(c.id);
      if (sent == Sent::Automation) {
        engine->setParameter(index, c.value);
      } else {
        for (const TimedMidi& m : testing::nrpnChange(channel, static_cast<int>(c.id), c.value)) {
          events.push_back(m);
        }
      }
    }
    if (next < all.size()) end = std::min(end, all[next].frame);
    const auto n = static_cast<uint32_t>(end - pos);
    output.setTimeline({playing, playing, pos});
    output.process(left.data(), right.data(), n, events.data(),
                   static_cast<uint32_t>(events.size()));
    for (uint32_t f = 0; f < n; ++f) {
      out.push_back(left[f]);
      out.push_back(right[f]);
    }
    pos = end;
  }
  return out;
}

TEST(ResampledAutomation, AHostChangeActsAsNrpnAtTheSameHostFrameAtEveryRate) {
  constexpr int64_t length = 30'000;
  for (const double rate : {44'100.0, 48'000.0, 96'000.0, 22'050.0}) {
    for (const uint32_t call : {256u, 37u}) {
      for (const bool playing : {true, false}) {
        const std::vector<float> byNrpn = played(rate, Sent::Nrpn, call, playing, length);
        const std::vector<float> byHost = played(rate, Sent::Automation, call, playing, length);
        EXPECT_EQ(firstDifference(byHost, byNrpn), -1)
            << rate << " Hz, " << call << "-frame calls" << (playing ? ", playing" : ", stopped");
      }
    }
  }
}

// At 44,100 Hz the host's frames are the engine's: each change is the song's event at the tick
// whose block holds its frame first (the next block start at or after it).
TEST(ResampledAutomation, HostChangesAt44100HzAreTheSongsEvents) {
  constexpr int64_t length = 30'000;
  testing::SongBuilder song = instrument();
  song.noteOn(channel, 57 - midiNoteOffset, 0);
  for (const Change& c : changes(length)) {
    song.change(channel, c.id, c.value,
                static_cast<int32_t>((c.frame + blockFrames - 1) / blockFrames));
  }
  const std::vector<float> expected = testing::rendered(song.image(), length);
  for (const uint32_t call : {256u, 37u}) {
    EXPECT_EQ(firstDifference(played(44'100, Sent::Automation, call, true, length), expected), -1)
        << call << "-frame calls";
  }
}

}  // namespace
}  // namespace tickwave
