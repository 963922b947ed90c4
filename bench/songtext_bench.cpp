// Google Benchmark of the song text compiler on hostile texts: many unused
// patterns (the time must grow linearly with their number) and patterns that
// play each other in a chain (refused at the nesting limit, in linear time).
#include <benchmark/benchmark.h>

#include <string>

#include "songtext/song_compiler.h"

namespace tickwave {
namespace {

// A song of one track and n one-note patterns that nothing plays.
std::string unusedPatternsText(int64_t n) {
  std::string text = "tickwave song 1\ntempo 120 bpm\ninstrument 0\nend\n";
  for (int64_t i = 0; i < n; ++i) text += "pattern p" + std::to_string(i) + "\n  C-4\nend\n";
  return text + "track 0\n  C-4\nend\n";
}

// Patterns p0 … p(n-1), each playing the next, the last one a note; the track plays p0.
std::string chainText(int64_t n) {
  std::string text = "tickwave song 1\ntempo 120 bpm\ninstrument 0\nend\n";
  for (int64_t i = 0; i + 1 < n; ++i)
    text += "pattern p" + std::to_string(i) + "\n  play p" + std::to_string(i + 1) + "\nend\n";
  text += "pattern p" + std::to_string(n - 1) + "\n  C-4\nend\n";
  return text + "track 0\n  play p0\nend\n";
}

void compileText(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    const CompileResult result = compileSongText(text, "bench.twsong");
    benchmark::DoNotOptimize(result.errors.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}

void unusedPatterns(benchmark::State& state) {
  compileText(state, unusedPatternsText(state.range(0)));
}
BENCHMARK(unusedPatterns)->Arg(25'000)->Arg(50'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

void patternChain(benchmark::State& state) {
  compileText(state, chainText(state.range(0)));
}
BENCHMARK(patternChain)->Arg(3'000)->Arg(20'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tickwave

BENCHMARK_MAIN();
