// Google Benchmark over the instrument plugin's core: the heaviest load at host rates with
// the resampler and without, in host calls of 512 frames, and the resampler alone; the worst
// process call of the heaviest load and of a state load at 48 kHz; a block of 1,024 MIDI
// actions.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench_songs.h"
#include "midi/midi_input.h"
#include "plugin/plugin_engine.h"
#include "plugin/plugin_state.h"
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

// The heaviest load's instruments and notes in an engine at the host rate,
// played for a second so every voice sounds.
void startHeaviest(PluginEngine& engine, ResampledOutput& output, double rate, uint32_t call) {
  const std::vector<uint8_t> image = bench::heaviestSong();
  output.setHostRate(rate);
  const std::vector<uint8_t> params = testing::songParams(image);
  for (int i = 0; i < pluginParamCount; ++i) engine.setParameter(i, params[i]);
  std::vector<TimedMidi> notes;
  for (const testing::MidiAtFrame& m : *testing::songAsMidi(image, 100)) {
    TimedMidi e;
    e.size = 3;
    std::copy(m.bytes, m.bytes + 3, e.bytes);
    notes.push_back(e);
  }
  std::vector<float> left(call);
  std::vector<float> right(call);
  output.process(left.data(), right.data(), call, notes.data(),
                 static_cast<uint32_t>(notes.size()));
  for (int i = 0; i < static_cast<int>(rate) / static_cast<int>(call); ++i) {
    output.process(left.data(), right.data(), call, nullptr, 0);
  }
}

// Processor time of the calling thread, in seconds: what a call costs, without
// the time other programs take the core away (the machine may be shared).
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The slowest call seen, against the call's real-time budget (call / rate):
// by the thread's processor time, and by the wall clock.
struct WorstCall {
  double worstCpu = 0;
  double worstWall = 0;
  double totalCpu = 0;
  int64_t calls = 0;
  template <class Call>
  void time(Call call) {
    const double cpu = threadSeconds();
    const auto start = std::chrono::steady_clock::now();
    call();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    const double used = threadSeconds() - cpu;
    worstCpu = std::max(worstCpu, used);
    totalCpu += used;
    ++calls;
    worstWall = std::max(worstWall, wall.count());
  }
  void report(benchmark::State& state, uint32_t frames, double rate) const {
    const double budget = frames / rate;
    state.counters["budget_us"] = budget * 1e6;
    state.counters["worst_cpu_us"] = worstCpu * 1e6;
    state.counters["worst_wall_us"] = worstWall * 1e6;
    state.counters["worst_x_realtime"] = budget / worstCpu;
    state.counters["mean_cpu_us"] = totalCpu / static_cast<double>(calls) * 1e6;
  }
};

// The worst process call, not the average: the heaviest load at 48 kHz,
// resampled, on one render thread, over ten seconds of host calls.
void BM_Plugin_HeaviestWorstCall(benchmark::State& state) {
  constexpr double rate = 48'000;
  const auto call = static_cast<uint32_t>(state.range(0));
  auto engine = std::make_unique<PluginEngine>();
  auto output = std::make_unique<ResampledOutput>(*engine);
  startHeaviest(*engine, *output, rate, call);
  std::vector<float> left(call);
  std::vector<float> right(call);
  WorstCall worst;
  for (auto _ : state) {
    worst.time([&] { output->process(left.data(), right.data(), call, nullptr, 0); });
    benchmark::DoNotOptimize(left.data());
  }
  worst.report(state, call, rate);
}
BENCHMARK(BM_Plugin_HeaviestWorstCall)
    ->Arg(256)
    ->Arg(64)
    ->Iterations(10 * 48'000 / 256)
    ->Unit(benchmark::kMicrosecond);

// The worst call's own cost: the same ten seconds of 256-frame calls at
// 48 kHz, played five times from the same start. The engine does the same work
// for a call in every run, so each call's least processor time over the runs
// leaves out what the rest of the machine added to it (a busy neighbour on a
// shared core, the host's own interrupts): the worst of these is the worst call
// the plugin itself makes.
void BM_Plugin_HeaviestWorstOwnCall(benchmark::State& state) {
  constexpr double rate = 48'000;
  constexpr int runs = 5;
  const auto call = static_cast<uint32_t>(state.range(0));
  const int calls = static_cast<int>(10 * rate) / static_cast<int>(call);
  std::vector<double> least(static_cast<size_t>(calls), 1e9);
  for (auto _ : state) {
    for (int r = 0; r < runs; ++r) {
      auto engine = std::make_unique<PluginEngine>();
      auto output = std::make_unique<ResampledOutput>(*engine);
      startHeaviest(*engine, *output, rate, call);
      std::vector<float> left(call);
      std::vector<float> right(call);
      for (double& own : least) {
        const double start = threadSeconds();
        output->process(left.data(), right.data(), call, nullptr, 0);
        own = std::min(own, threadSeconds() - start);
      }
      benchmark::DoNotOptimize(left.data());
    }
  }
  const double budget = call / rate;
  const double worst = *std::max_element(least.begin(), least.end());
  double total = 0;
  for (double own : least) total += own;
  state.counters["budget_us"] = budget * 1e6;
  state.counters["worst_own_cpu_us"] = worst * 1e6;
  state.counters["worst_own_x_realtime"] = budget / worst;
  state.counters["mean_own_cpu_us"] = total / calls * 1e6;
}
BENCHMARK(BM_Plugin_HeaviestWorstOwnCall)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);

// The worst process call while states load: the heaviest load plays at
// 48 kHz in 256-frame calls; before every fourth call a state alternating
// between two sets of instruments is given (parsed and its tables built on
// this thread, as on a host's main thread), and the call that takes it in
// also starts the heaviest load's notes again (a load silences the voices).
void BM_Plugin_StateLoadWorstCall(benchmark::State& state) {
  constexpr double rate = 48'000;
  constexpr uint32_t call = 256;
  auto engine = std::make_unique<PluginEngine>();
  auto output = std::make_unique<ResampledOutput>(*engine);
  startHeaviest(*engine, *output, rate, call);
  Instruments a;
  const std::vector<uint8_t> params = testing::songParams(bench::heaviestSong());
  for (int i = 0; i < pluginParamCount; ++i) {
    a.params[paramChannel(i)][paramIndexInBlock(i)] = params[i];
  }
  Instruments b = a;
  for (auto& block : b.params) block[1] = static_cast<uint8_t>((block[1] + 1) % 3);  // Waveform
  const std::string texts[2] = {instrumentsToText(a), instrumentsToText(b)};
  std::vector<float> left(call);
  std::vector<float> right(call);
  std::vector<TimedMidi> notes;
  for (const testing::MidiAtFrame& m : *testing::songAsMidi(bench::heaviestSong(), 100)) {
    TimedMidi e;
    e.size = 3;
    std::copy(m.bytes, m.bytes + 3, e.bytes);
    notes.push_back(e);
  }
  WorstCall loading;
  WorstCall playing;
  int next = 0;
  int64_t calls = 0;
  for (auto _ : state) {
    const bool load = calls++ % 4 == 0;
    if (load) {
      std::string message;
      engine->setState(texts[next ^= 1], message);
    }
    (load ? loading : playing).time([&] {
      output->process(left.data(), right.data(), call, load ? notes.data() : nullptr,
                      load ? static_cast<uint32_t>(notes.size()) : 0);
    });
    benchmark::DoNotOptimize(left.data());
  }
  loading.report(state, call, rate);
  state.counters["worst_cpu_us_other_calls"] = playing.worstCpu * 1e6;
  state.counters["mean_cpu_us_other_calls"] =
      playing.totalCpu / static_cast<double>(playing.calls) * 1e6;
}
BENCHMARK(BM_Plugin_StateLoadWorstCall)->Iterations(800)->Unit(benchmark::kMicrosecond);

// The worst process call at an anchor: the heaviest load plays at 48 kHz in
// 256-frame calls on the host's timeline, and every eighth call the transport
// loops back (the converter restarts, reading its filter's worth of engine
// frames again, and runs up to the new position). The notes keep sounding.
void BM_Plugin_LoopWorstCall(benchmark::State& state) {
  constexpr double rate = 48'000;
  constexpr uint32_t call = 256;
  auto engine = std::make_unique<PluginEngine>();
  auto output = std::make_unique<ResampledOutput>(*engine);
  startHeaviest(*engine, *output, rate, call);
  std::vector<float> left(call);
  std::vector<float> right(call);
  WorstCall looping;
  WorstCall playing;
  int64_t calls = 0;
  int64_t song = 0;
  for (auto _ : state) {
    const bool loop = calls++ % 8 == 0;
    if (loop) song = 1'013;  // off the grid
    (loop ? looping : playing).time([&] {
      output->setTimeline({true, true, song});
      output->process(left.data(), right.data(), call, nullptr, 0);
    });
    song += call;
    benchmark::DoNotOptimize(left.data());
  }
  looping.report(state, call, rate);
  state.counters["worst_cpu_us_other_calls"] = playing.worstCpu * 1e6;
  state.counters["mean_cpu_us_other_calls"] =
      playing.totalCpu / static_cast<double>(playing.calls) * 1e6;
}
BENCHMARK(BM_Plugin_LoopWorstCall)->Iterations(1'600)->Unit(benchmark::kMicrosecond);

// 1,024 MIDI actions in one block (note-ons, note-offs of notes begun in the
// block, all notes off, on all sixteen channels) read and delivered to the
// engine: the MIDI work of the block, against its budget of 64 frames.
void BM_Plugin_MidiBlockOf1024Actions(benchmark::State& state) {
  auto synth = std::make_unique<Synth>();
  auto input = std::make_unique<MidiInput>();
  std::vector<std::array<uint8_t, 3>> messages;
  for (int i = 0; messages.size() < 1'024; ++i) {
    const auto channel = static_cast<uint8_t>(i % 16);
    const auto note = static_cast<uint8_t>(36 + i % 48);
    messages.push_back({static_cast<uint8_t>(0x90 | channel), note, 100});
    messages.push_back({static_cast<uint8_t>(0x80 | channel), note, 0});
    if (i % 40 == 39) messages.push_back({static_cast<uint8_t>(0xB0 | channel), 123, 0});
  }
  messages.resize(1'024);
  WorstCall worst;
  for (auto _ : state) {
    worst.time([&] {
      for (const auto& m : messages) input->receive(m.data(), 3);
      input->deliver(*synth);
      input->deliver(*synth);  // the carried note-offs
    });
  }
  worst.report(state, blockFrames, sampleRate);
}
BENCHMARK(BM_Plugin_MidiBlockOf1024Actions)->Unit(benchmark::kMicrosecond);

// One channel's tables built again, as a host's Waveform or harmonic change on
// a playing channel has them built before the block renders: a saw with all
// four harmonics, the costliest shape.
void BM_Plugin_ChannelTableBuild(benchmark::State& state) {
  auto synth = std::make_unique<Synth>();
  InstrumentParams block = defaultParams;
  block[1] = 1;
  for (int i = 0; i < 4; ++i) block[8 + i] = 127;
  synth->loadInstrument(3, block);
  WorstCall worst;
  for (auto _ : state) worst.time([&] { synth->buildTables(3); });
  worst.report(state, blockFrames, sampleRate);
}
BENCHMARK(BM_Plugin_ChannelTableBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tickwave

BENCHMARK_MAIN();
