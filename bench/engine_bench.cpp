// Google Benchmark over the engine: block rendering under three loads, the
// wavetable build, and start-up to the first rendered block.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "assets.h"
#include "bench_songs.h"
#include "fast/synth.h"
#include "fast/wavetable_builder.h"
#include "support/started_song.h"

namespace tickwave {
namespace {

using testing::startSong;

int64_t lastEventTick(const std::vector<uint8_t>& image) {
  auto synth = startSong(image);
  const Sequencer& seq = synth->sequencer();
  int64_t last = 0;
  for (const EventKind kind : eventKinds) {
    for (int t = 0; t < 16; ++t) {
      for (int32_t i = 0; i < seq.eventCount[streamIndex(kind)][t]; ++i) {
        last = std::max<int64_t>(last, seq.event(kind, t, i).tick);
      }
    }
  }
  return last;
}

// One block is 64 frames: the counter reports how many times real time.
void reportRealTime(benchmark::State& state) {
  state.counters["x_realtime"] = benchmark::Counter(
      64.0 / 44'100.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Plays the song in a loop: after its last event and a second of tail the
// sequencer starts again from tick 0, as a listener would loop it.
void renderBlocks(benchmark::State& state, const std::vector<uint8_t>& image, int warmBlocks) {
  auto synth = startSong(image);
  for (int i = 0; i < warmBlocks; ++i) synth->renderBlock();
  const int64_t loopTicks = lastEventTick(image) + 44'100 / 64;
  for (auto _ : state) {
    benchmark::DoNotOptimize(synth->renderBlock());
    if (synth->tick() > loopTicks) synth->start();
  }
  reportRealTime(state);
}

void BM_RenderBlock_BuiltinSong(benchmark::State& state) {
  renderBlocks(state, std::vector<uint8_t>(builtinSong, builtinSong + builtinSong_size), 0);
}
BENCHMARK(BM_RenderBlock_BuiltinSong)->Unit(benchmark::kMicrosecond);

// All 16 x 8 x 16 oscillators sounding with FM and noise.
void BM_RenderBlock_Heaviest(benchmark::State& state) {
  renderBlocks(state, bench::heaviestSong(), 100);
}
BENCHMARK(BM_RenderBlock_Heaviest)->Unit(benchmark::kMicrosecond);

// No channel active: only the two reverberators run.
void BM_RenderBlock_Idle(benchmark::State& state) {
  auto synth = std::make_unique<Synth>();
  // Every channel falls dormant after 5,513 quiet blocks.
  for (int b = 0; b < 5'600; ++b) synth->renderBlock();
  for (auto _ : state) benchmark::DoNotOptimize(synth->renderBlock());
  reportRealTime(state);
}
BENCHMARK(BM_RenderBlock_Idle)->Unit(benchmark::kMicrosecond);

void BM_BuildWavetables(benchmark::State& state) {
  auto channel = std::make_unique<Channel>();
  const float weights[4] = {1.0f, 0.7f, 0.5f, 0.25f};
  const auto kind = static_cast<Waveform>(state.range(0));
  for (auto _ : state) {
    buildWavetables(channel->tables, channel->tableLengths, kind, weights);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BuildWavetables)
    ->Arg(static_cast<int>(Waveform::Saw))
    ->Arg(static_cast<int>(Waveform::Pulse))
    ->Unit(benchmark::kMillisecond);

// Engine construction, loading a song whose sixteen channels use saw and pulse
// tables at all four weights, and the first block.
void BM_StartUp(benchmark::State& state) {
  const std::vector<uint8_t> image = bench::fullTablesSong();
  for (auto _ : state) {
    auto synth = startSong(image);
    benchmark::DoNotOptimize(synth->renderBlock());
  }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tickwave

BENCHMARK_MAIN();
