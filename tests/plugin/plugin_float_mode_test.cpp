// The core plays exactly whatever floating-point mode the host's audio thread runs in, and
// gives the host its mode back after every call.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "plugin/exact_float_mode.h"
#include "plugin/host_songs.h"
#include "plugin/plugin_engine.h"
#include "plugin/resampled_output.h"

namespace tickwave {
namespace {

// The host's mode for the length of a test: flush-to-zero, denormals-are-zero
// and rounding toward zero, as a DAW's audio thread may have them.
class HostFloatMode {
 public:
  HostFloatMode()
      : saved_(ExactFloatMode::read()),
        host_(saved_ | ExactFloatMode::flushToZero | ExactFloatMode::denormalsAreZero |
              ExactFloatMode::rounding) {
    ExactFloatMode::write(host_);
  }
  ~HostFloatMode() { ExactFloatMode::write(saved_); }
  uint64_t host() const { return host_; }

 private:
  uint64_t saved_;
  uint64_t host_;
};

TEST(PluginFloatMode, PlaysExactlyUnderFlushToZeroAndGivesTheModeBack) {
  if (ExactFloatMode::flushToZero == 0) GTEST_SKIP() << "no control state on this processor";
  for (const testing::FixtureSong& song : testing::midiFixtures()) {
    const std::vector<uint8_t> image = song.song.image();
    const auto frames = static_cast<int64_t>(song.seconds * sampleRate);
    const std::vector<float> expected = testing::rendered(image, frames);
    const auto midi = testing::songAsMidi(image, frames / blockFrames + 1);
    auto engine = std::make_unique<PluginEngine>();
    ResampledOutput output(*engine);
    output.setHostRate(sampleRate);
    std::string message;
    ASSERT_TRUE(engine->setState(testing::instrumentsText(image), message)) << message;
    std::vector<float> out;
    constexpr uint32_t call = 300;
    float left[call];
    float right[call];
    size_t next = 0;
    HostFloatMode host;
    for (int64_t pos = 0; pos < frames; pos += call) {
      std::vector<TimedMidi> events;
      for (; next < midi->size() && (*midi)[next].frame < pos + call; ++next) {
        TimedMidi e;
        e.frame = static_cast<uint32_t>((*midi)[next].frame - pos);
        e.size = 3;
        std::memcpy(e.bytes, (*midi)[next].bytes, 3);
        events.push_back(e);
      }
      output.process(left, right, call, events.data(), static_cast<uint32_t>(events.size()));
      ASSERT_EQ(ExactFloatMode::read(), host.host()) << song.name << ": the host's mode is back";
      for (uint32_t f = 0; f < call; ++f) {
        out.push_back(left[f]);
        out.push_back(right[f]);
      }
    }
    out.resize(expected.size());
    EXPECT_EQ(testing::firstDifference(out, expected), -1) << song.name;
  }
}

}  // namespace
}  // namespace tickwave
