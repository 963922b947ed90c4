// The core's parameter values: a whole NRPN set-up of the sixteen channels at one frame is
// heard and reported in full, and the values the host reads and saves are the ones the engine
// plays, whoever wrote them last (the host, a controller or a state).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "midi/event_block.h"
#include "plugin/host_songs.h"
#include "plugin/plugin_engine.h"
#include "support/song_builder.h"

namespace tickwave {
namespace {

using testing::firstDifference;
using testing::rendered;

TimedMidi message(int status, int data1, int data2) {
  TimedMidi m;
  m.size = 3;
  m.bytes[0] = static_cast<uint8_t>(status);
  m.bytes[1] = static_cast<uint8_t>(data1);
  m.bytes[2] = static_cast<uint8_t>(data2);
  return m;
}

void queueNrpn(PluginEngine& plugin, int64_t frame, int channel, int index, int value) {
  const int cc = 0xB0 | channel;
  plugin.queueMidi(frame, message(cc, 99, 0));
  plugin.queueMidi(frame, message(cc, 98, index));
  plugin.queueMidi(frame, message(cc, 6, value >> 7));
  plugin.queueMidi(frame, message(cc, 38, value & 127));
}

std::vector<float> interleaved(PluginEngine& plugin, int64_t frames) {
  std::vector<float> left(static_cast<size_t>(frames));
  std::vector<float> right(static_cast<size_t>(frames));
  plugin.render(left.data(), right.data(), static_cast<uint32_t>(frames));
  std::vector<float> out;
  for (int64_t f = 0; f < frames; ++f) {
    out.push_back(left[f]);
    out.push_back(right[f]);
  }
  return out;
}

uint8_t setUpValue(int channel, int index) {
  return static_cast<uint8_t>((channel * 37 + index * 11) % 200 + 1);
}

// 16 channels x 45 parameters x 4 controllers = 2,880 messages at one frame,
// while every channel holds a note: heard as the song's 720 parameter changes
// at that frame's block, nothing dropped, every change reported to the host.
TEST(PluginValues, AWholeNrpnSetUpAtOneFrameIsHeardAndReported) {
  constexpr int64_t setUpFrame = 1'000;
  const auto tick = static_cast<int32_t>(eventBlock(setUpFrame));
  testing::SongBuilder song;
  for (int c = 0; c < channelCount; ++c) {
    song.noteOn(c, static_cast<uint8_t>(30 + 2 * c), 2);
    for (int p = 1; p < paramCount; ++p) {
      song.change(c, static_cast<ParamId>(p), setUpValue(c, p), tick);
    }
    song.noteOn(c, static_cast<uint8_t>(31 + 2 * c), tick + 3);
  }
  constexpr int64_t frames = 20'000;
  auto plugin = std::make_unique<PluginEngine>();
  for (int c = 0; c < channelCount; ++c) {
    plugin->queueMidi(2 * blockFrames, message(0x90 | c, 30 + 2 * c + midiNoteOffset, 100));
  }
  for (int c = 0; c < channelCount; ++c) {
    for (int p = 1; p < paramCount; ++p) queueNrpn(*plugin, setUpFrame, c, p, setUpValue(c, p));
  }
  for (int c = 0; c < channelCount; ++c) {
    plugin->queueMidi((tick + 3) * blockFrames,
                      message(0x90 | c, 31 + 2 * c + midiNoteOffset, 100));
  }
  EXPECT_EQ(firstDifference(interleaved(*plugin, frames), rendered(song.image(), frames)), -1);
  const PluginOverflows overflows = plugin->overflows();
  EXPECT_EQ(overflows.messages, 0);
  EXPECT_EQ(overflows.actions, 0);
  EXPECT_EQ(overflows.controllerChanges, 0);
  int reported = 0;
  int index = 0;
  uint8_t value = 0;
  while (plugin->takeControllerChange(index, value)) {
    EXPECT_EQ(value, setUpValue(paramChannel(index), paramIndexInBlock(index)))
        << pluginParamName(index);
    ++reported;
  }
  EXPECT_EQ(reported, channelCount * (paramCount - 1));
  for (int i = 0; i < pluginParamCount; ++i) {
    if (paramIndexInBlock(i) == 0) continue;
    ASSERT_EQ(plugin->parameter(i), setUpValue(paramChannel(i), paramIndexInBlock(i)))
        << pluginParamName(i);
  }
}

// Beyond the queue's room messages are dropped and counted.
TEST(PluginValues, MessagesBeyondTheQueueAreCounted) {
  auto plugin = std::make_unique<PluginEngine>();
  for (int i = 0; i < PluginEngine::queueCapacity + 5; ++i) {
    plugin->queueMidi(0, message(0xB0, 7, 1));
  }
  EXPECT_EQ(plugin->overflows().messages, 5);
}

// Controllers stream on two channels while the host sets values on the same
// channels and a state is loaded between calls: afterwards the values the host
// reads (and a saved state holds) are those the engine plays. Shown by sound:
// the engine reset (its own bytes applied again) and a new one given its saved
// state play the same notes identically. A host value is never replaced by a
// controller's older one, and each controller change is reported once.
TEST(PluginValues, HostControllersAndStateNeverOverwriteEachOtherWithOldValues) {
  constexpr int cutoff = static_cast<int>(ParamId::LowpassCutoff);
  constexpr int gain = static_cast<int>(ParamId::ChannelGain);
  auto plugin = std::make_unique<PluginEngine>();
  testing::SongBuilder other;
  other.set(1, ParamId::Waveform, 2)
      .set(1, ParamId::ChannelPan, 20)
      .set(4, ParamId::UnisonCount, 3);
  const std::string otherState = testing::instrumentsText(other.image());
  std::vector<int> sent;
  std::vector<int> reported;
  for (int call = 0; call < 40; ++call) {
    const int64_t at = plugin->position();
    if (call == 1) {
      plugin->queueMidi(at, message(0x91, 60, 100));
      plugin->queueMidi(at, message(0x94, 64, 100));
    }
    for (const int c : {1, 4}) {
      const int v = 20 + 3 * call + c;
      queueNrpn(*plugin, at + 10 * c, c, cutoff, v);
      if (c == 1) sent.push_back(v);
    }
    if (call % 5 == 2) plugin->setParameter(1 * paramCount + gain, static_cast<uint8_t>(50 + call));
    if (call % 7 == 3) plugin->setParameter(4 * paramCount + cutoff, static_cast<uint8_t>(call));
    if (call == 20) {
      std::string error;
      ASSERT_TRUE(plugin->setState(otherState, error)) << error;
    }
    interleaved(*plugin, 100);
    int index = 0;
    uint8_t value = 0;
    while (plugin->takeControllerChange(index, value)) {
      if (index == 1 * paramCount + cutoff) reported.push_back(value);
    }
  }
  // The last host value of channel 1's gain (call 37) came after every state.
  EXPECT_EQ(plugin->parameter(1 * paramCount + gain), 50 + 37);
  EXPECT_EQ(plugin->parameter(1 * paramCount + cutoff), sent.back());
  EXPECT_EQ(reported, sent);

  auto restored = std::make_unique<PluginEngine>();
  std::string error;
  ASSERT_TRUE(restored->setState(plugin->state(), error)) << error;
  plugin->reset();
  for (PluginEngine* p : {plugin.get(), restored.get()}) {
    for (int c = 0; c < channelCount; ++c) p->queueMidi(0, message(0x90 | c, 50 + c, 100));
  }
  EXPECT_EQ(firstDifference(interleaved(*plugin, 30'000), interleaved(*restored, 30'000)), -1);
}

}  // namespace
}  // namespace tickwave
