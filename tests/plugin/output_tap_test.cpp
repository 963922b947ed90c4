// The editor's tap of what the host hears: the newest frames in order across the ring's wrap,
// whole or marked torn while the audio thread writes on, and the very frames the host receives.
#include "plugin/output_tap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "plugin/plugin_engine.h"
#include "plugin/resampled_output.h"

namespace tickwave {
namespace {

// Writes frames k = from … from + count - 1 whose mono mix is k: left k - 1, right k + 1.
void writeRamp(OutputTap& tap, uint64_t from, uint32_t count) {
  std::vector<float> left(count), right(count);
  for (uint32_t f = 0; f < count; ++f) {
    left[f] = static_cast<float>(from + f) - 1;
    right[f] = static_cast<float>(from + f) + 1;
  }
  tap.write(left.data(), right.data(), count);
}

// Frames counted in calls of the host's sizes, up to past the ring's wrap; each copy of the
// newest n frames is the ramp's last n, oldest first, zeros standing for frames never written.
TEST(OutputTap, CopiesTheNewestFramesInOrder) {
  struct Case {
    uint32_t call;   // frames a write
    uint64_t total;  // frames written before the copy
    size_t n;        // frames copied
  };
  const Case cases[] = {
      {64, 128, 100},       // before the ring fills: the first frames only
      {64, 64, 100},        // fewer written than copied: zeros first
      {64, 4'096, 4'096},   // exactly full
      {37, 5'032, 2'048},   // wrapped, the copy across the ring's end
      {512, 9'216, 4'096},  // wrapped twice, the whole ring
      {5'000, 5'000, 1},    // one call longer than the ring: its last frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "call " << c.call << ", total " << c.total << ", n " << c.n);
    OutputTap tap;
    for (uint64_t done = 0; done < c.total; done += c.call) writeRamp(tap, done, c.call);
    std::vector<float> out(c.n, -1);
    const OutputTap::Copy copy = tap.copyNewest(out.data(), c.n);
    EXPECT_EQ(copy.end, c.total);
    EXPECT_TRUE(copy.whole);
    EXPECT_EQ(tap.written(), c.total);
    for (size_t i = 0; i < c.n; ++i) {
      const auto frame = static_cast<int64_t>(c.total - c.n + i);
      ASSERT_EQ(out[i], frame < 0 ? 0.0f : static_cast<float>(frame)) << "at " << i;
    }
  }
}

// A reader copying while the audio thread writes: every copy said to be whole is a run of
// consecutive frames ending at the copy's end; under ThreadSanitizer (the tsan preset) the two
// threads share nothing but atomics.
TEST(OutputTap, ReaderDuringWritesGetsWholeRunsOrKnowsItDidNot) {
  OutputTap tap;
  constexpr uint64_t total = 1 << 18;  // frames the writer writes (exact in a float)
  std::atomic<bool> done{false};
  std::thread writer([&] {  // blocks of 64 frames with a pause, as an audio thread's calls
    for (uint64_t f = 0; f < total; f += 64) {
      writeRamp(tap, f, 64);
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    done.store(true, std::memory_order_release);
  });
  std::vector<float> out(2'048);
  int whole = 0;
  while (!done.load(std::memory_order_acquire)) {
    const OutputTap::Copy copy = tap.copyNewest(out.data(), out.size());
    if (!copy.whole || copy.end < out.size()) continue;
    ++whole;
    for (size_t i = 0; i < out.size(); ++i) {
      ASSERT_EQ(out[i], static_cast<float>(copy.end - out.size() + i))
          << "copy ending " << copy.end;
    }
  }
  writer.join();
  EXPECT_GT(whole, 0);
  const OutputTap::Copy last = tap.copyNewest(out.data(), out.size());
  EXPECT_TRUE(last.whole);
  EXPECT_EQ(out.back(), static_cast<float>(total - 1));
}

// The tap holds (L + R) / 2 of what render gives the host, at the engine's rate and through
// the converter at 48 kHz.
TEST(OutputTap, HoldsTheMonoMixOfWhatTheHostReceives) {
  for (const double rate : {44'100.0, 48'000.0}) {
    SCOPED_TRACE(rate);
    auto engine = std::make_unique<PluginEngine>();
    auto output = std::make_unique<ResampledOutput>(*engine);
    output->setHostRate(rate);
    TimedMidi note;
    note.size = 3;
    note.bytes[0] = 0x90;
    note.bytes[1] = 57;
    note.bytes[2] = 100;
    output->queueMidi(note);
    std::vector<float> left(3'000), right(3'000);
    for (uint32_t at = 0; at < left.size(); at += 500) {
      output->render(left.data() + at, right.data() + at, 500);
    }
    std::vector<float> tapped(2'048);
    ASSERT_TRUE(output->tap().copyNewest(tapped.data(), tapped.size()).whole);
    float peak = 0;
    for (size_t i = 0; i < tapped.size(); ++i) {
      const size_t f = left.size() - tapped.size() + i;
      ASSERT_EQ(tapped[i], 0.5f * (left[f] + right[f])) << "frame " << f;
      peak = std::max(peak, std::abs(tapped[i]));
    }
    EXPECT_GT(peak, 0.001f);  // the note sounds
  }
}

}  // namespace
}  // namespace tickwave
