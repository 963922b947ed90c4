// Google Benchmark over the instrument plugin's core: the heaviest load at host rates with
// the resampler and without, in host calls of 512 frames, and the resampler alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_songs.h"
#include "plugin/plugin_engine.h"
#include "plugin/resampled_output.h"
#include "support/song_midi.h"

namespace tickwave {
namespace {

constexpr uint32_t hostBlock = 512;

// The counter reports how many times real time: host frames per second of
// processor time over the host rate.
void reportRealTime(benchmark::State& state, double rate) {
  state.counters["x_realtime"] = benchmark::Counter(
      hostBlock / rate * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The heaviest load's instruments and notes, on one render thread as the
// plugin renders, after a second of warm-up so every voice sounds.
void BM_Plugin_Heaviest(benchmark::State& state) {
  const double rate = static_cast<double>(state.range(0));
  const std::vector<uint8_t> image = bench::heaviestSong();
  auto engine = std::make_unique<PluginEngine>();
  auto output = std::make_unique<ResampledOutput>(*engine);
  output->setHostRate(rate);
  const std::vector<uint8_t> params = testing::songParams(image);
  for (int i = 0; i < pluginParamCount; ++i) engine->setParameter(i, params[i]);
  std::vector<TimedMidi> notes;
  const auto songMidi = testing::songAsMidi(image, 100);
  for (const testing::MidiAtFrame& m : *songMidi) {
    TimedMidi e;
    e.size = 3;
    std::copy(m.bytes, m.bytes + 3, e.bytes);
    notes.push_back(e);  // all at frame 0: the notes start within the first blocks
  }
  std::vector<float> left(hostBlock);
  std::vector<float> right(hostBlock);
  output->process(left.data(), right.data(), hostBlock, notes.data(),
                  static_cast<uint32_t>(notes.size()));
  for (int i = 0; i < static_cast<int>(rate) / static_cast<int>(hostBlock); ++i) {
    output->process(left.data(), right.data(), hostBlock, nullptr, 0);
  }
  for (auto _ : state) {
    output->process(left.data(), right.data(), hostBlock, nullptr, 0);
    benchmark::DoNotOptimize(left.data());
  }
  reportRealTime(state, rate);
}
BENCHMARK(BM_Plugin_Heaviest)->Arg(44'100)->Arg(48'000)->Arg(96'000)->Unit(benchmark::kMicrosecond);

// The resampler's own cost: an idle engine (only the reverberators run) at
// 44,100 Hz and resampled, the difference being the converter.
void BM_Plugin_Idle(benchmark::State& state) {
  const double rate = static_cast<double>(state.range(0));
  auto engine = std::make_unique<PluginEngine>();
  auto output = std::make_unique<ResampledOutput>(*engine);
  output->setHostRate(rate);
  std::vector<float> left(hostBlock);
  std::vector<float> right(hostBlock);
  for (auto _ : state) {
    output->process(left.data(), right.data(), hostBlock, nullptr, 0);
    benchmark::DoNotOptimize(left.data());
  }
  reportRealTime(state, rate);
}
BENCHMARK(BM_Plugin_Idle)->Arg(44'100)->Arg(48'000)->Arg(96'000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tickwave

BENCHMARK_MAIN();
