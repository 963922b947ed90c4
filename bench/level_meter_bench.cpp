// What the level meter adds to a render: the built-in song's first 30 s
// rendered to 16-bit samples in memory, with and without the meter.
#include <benchmark/benchmark.h>

#include <vector>

#include "assets.h"
#include "compose/song_playback.h"
#include "tools/level_meter.h"

namespace tickwave {
namespace {

constexpr int64_t renderedFrames = 30 * 44'100;
constexpr int32_t chunkFrames = 4'410;  // as the audio file writer's chunks

void render(benchmark::State& state, bool metered) {
  const std::vector<uint8_t> image(builtinSong, builtinSong + builtinSong_size);
  std::vector<int16_t> samples(2 * chunkFrames);
  for (auto _ : state) {
    SongPlayback playback(image, {}, allChannels, 2, false);
    LevelMeter meter;
    for (int64_t done = 0; done < renderedFrames; done += chunkFrames) {
      playback.fill(samples.data(), chunkFrames);
      if (metered) meter.add(samples.data(), chunkFrames);
    }
    benchmark::DoNotOptimize(meter.levels());
  }
}

void BM_RenderWithoutMeter(benchmark::State& state) {
  render(state, false);
}
void BM_RenderWithMeter(benchmark::State& state) {
  render(state, true);
}
BENCHMARK(BM_RenderWithoutMeter)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_RenderWithMeter)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
}  // namespace tickwave

BENCHMARK_MAIN();
