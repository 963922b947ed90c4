// One render thread against two, on the machine as it is and while two other processes keep
// both cores busy: with two, a heavy block is split only where the engine measures that faster
// (SplitChoice), so two threads should never take much longer than one.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "assets.h"
#include "bench_songs.h"
#include "fast/synth.h"

namespace tickwave {
namespace {

// Two processes that spin until the benchmark ends, one for each core.
class BusyCores {
 public:
  BusyCores() {
    for (pid_t& pid : pids_) {
      pid = fork();
      if (pid == 0) {
        for (volatile unsigned spin = 0;; spin = spin + 1) {
        }
      }
    }
  }
  ~BusyCores() {
    for (const pid_t pid : pids_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  BusyCores(const BusyCores&) = delete;
  BusyCores& operator=(const BusyCores&) = delete;

 private:
  std::array<pid_t, 2> pids_{};
};

// Args: busy (0 or 1), render threads (1 or 2), song (0: the built-in song's first 20 s, 1: the
// heaviest load, 2 s).
void BM_RenderThreads(benchmark::State& state) {
  const bool heaviest = state.range(2) == 1;
  const std::vector<uint8_t> image =
      heaviest ? bench::heaviestSong()
               : std::vector<uint8_t>(builtinSong, builtinSong + builtinSong_size);
  const int64_t blocks = (heaviest ? 2 : 20) * sampleRate / blockFrames;
  std::optional<BusyCores> busy;
  if (state.range(0) == 1) busy.emplace();
  for (auto _ : state) {
    auto synth = std::make_unique<Synth>();
    synth->startSong(image.data());
    synth->setRenderThreads(static_cast<int>(state.range(1)));
    for (int64_t b = 0; b < blocks; ++b) benchmark::DoNotOptimize(synth->renderBlock());
  }
}
BENCHMARK(BM_RenderThreads)
    ->ArgsProduct({{0, 1}, {1, 2}, {0, 1}})
    ->ArgNames({"busy", "threads", "song"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

}  // namespace
}  // namespace tickwave

BENCHMARK_MAIN();
