// The plugin's process call is real-time safe: no allocation, no mutex lock and no file opened
// while it plays songs, in the core, through the resampler and in the built CLAP, VST3 and LV2
// plugins.
// The program counts calls of the C library's functions by defining them itself.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "plugin/clap_host.h"
#include "plugin/host_songs.h"
#include "plugin/lv2_host.h"
#include "plugin/plugin_engine.h"
#include "plugin/resampled_output.h"
#include "plugin/vst3_host.h"

namespace {
std::atomic<long> allocations{0};
std::atomic<long> locks{0};
std::atomic<long> fileOpens{0};
}  // namespace

extern "C" {
// The C library's own allocator entry points: each replacement below forwards to these rather than
// to malloc, so counting does not recurse into itself.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);

// Defining malloc and its relatives in the program replaces the C library's versions. Every
// allocation then passes through a counter first. CountingWorks relies on operator new reaching
// this function.
void* malloc(size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, size);
}
// Per POSIX the result is an error code rather than errno. The block itself is returned through
// out.
int posix_memalign(void** out, size_t alignment, size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  *out = __libc_memalign(alignment, size);
  return *out ? 0 : ENOMEM;
}
void* aligned_alloc(size_t alignment, size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(alignment, size);
}

// dlsym with RTLD_NEXT finds the next definition after this program's, which is the C library's.
// The static local resolves it once, on the first lock.
int pthread_mutex_lock(pthread_mutex_t* mutex) {
  locks.fetch_add(1, std::memory_order_relaxed);
  static auto real =
      reinterpret_cast<int (*)(pthread_mutex_t*)>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
  return real(mutex);
}

FILE* fopen(const char* path, const char* mode) {
  fileOpens.fetch_add(1, std::memory_order_relaxed);
  static auto real =
      reinterpret_cast<FILE* (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "fopen"));
  return real(path, mode);
}
// open's mode is variadic, so it is read from the argument list and always forwarded to the real
// open along with the flags.
int open(const char* path, int flags, ...) {
  fileOpens.fetch_add(1, std::memory_order_relaxed);
  va_list args;
  va_start(args, flags);
  const auto mode = static_cast<mode_t>(va_arg(args, int));
  va_end(args);
  static auto real = reinterpret_cast<int (*)(const char*, int, ...)>(dlsym(RTLD_NEXT, "open"));
  return real(path, flags, mode);
}
}

namespace tickwave {
namespace {

// A snapshot of the three counters. Tests take one before a stretch of code and subtract it
// afterwards.
struct Counts {
  long allocations = 0;
  long locks = 0;
  long fileOpens = 0;
};

// Each counter is loaded separately, so a snapshot is not atomic as a whole. That is enough for
// differences taken around single-threaded stretches.
Counts now() {
  return {allocations.load(), locks.load(), fileOpens.load()};
}

// Counts everything done since before, by any thread.
Counts since(const Counts& before) {
  const Counts after = now();
  return {after.allocations - before.allocations, after.locks - before.locks,
          after.fileOpens - before.fileOpens};
}

// The song's messages per process call of 512 host frames at the rate, made
// before anything is counted.
std::vector<std::vector<TimedMidi>> callsOf(const std::vector<uint8_t>& image, int64_t frames,
                                            double rate) {
  // The song's messages over frames / 64 + 1 blocks of 64 frames, with frames counted at 44,100
  // Hz.
  const auto midi = testing::songAsMidi(image, frames / 64 + 1);
  // One host call per 512 frames at the host rate, plus one. For example, 44,100 frames at 48,000
  // Hz give 48,000 / 512 = 93.75, so 94 calls.
  std::vector<std::vector<TimedMidi>> calls(
      static_cast<size_t>(static_cast<double>(frames) * rate / 44'100 / 512 + 1));
  for (const testing::MidiAtFrame& m : *midi) {
    // The frame is scaled to the host rate and truncated. Song frame 1,000 at 48,000 Hz becomes
    // 1,088, which lands in call 2 at offset 64.
    const auto hostFrame = static_cast<int64_t>(static_cast<double>(m.frame) * rate / 44'100);
    TimedMidi e;
    e.frame = static_cast<uint32_t>(hostFrame % 512);
    e.size = 3;
    std::memcpy(e.bytes, m.bytes, 3);
    // A message scaled past the last call is dropped.
    if (static_cast<size_t>(hostFrame / 512) < calls.size())
      calls[static_cast<size_t>(hostFrame / 512)].push_back(e);
  }
  return calls;
}

// Checks that interposition reaches each counter with exactly one count. It also checks that
// fopen's own internal open does not add a second count.
TEST(PluginRealtime, CountingWorks) {
  Counts before = now();
  auto p = std::make_unique<int>(3);
  EXPECT_EQ(since(before).allocations, 1);
  before = now();
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_mutex_lock(&mutex);
  pthread_mutex_unlock(&mutex);
  EXPECT_EQ(since(before).locks, 1);
  before = now();
  std::FILE* f = std::fopen("/dev/null", "r");
  if (f) std::fclose(f);
  EXPECT_EQ(since(before).fileOpens, 1);
}

TEST(PluginRealtime, TheCoreAndTheResamplerNeitherAllocateNorLockNorOpenFiles) {
  for (const double rate : {44'100.0, 48'000.0, 22'050.0, 192'000.0}) {
    for (const testing::FixtureSong& song : testing::midiFixtures()) {
      const std::vector<uint8_t> image = song.song.image();
      const int64_t frames = static_cast<int64_t>(song.seconds * 44'100);
      const auto calls = callsOf(image, frames, rate);
      auto engine = std::make_unique<PluginEngine>();
      auto output = std::make_unique<ResampledOutput>(*engine);
      output->setHostRate(rate);
      std::vector<float> left(512);
      std::vector<float> right(512);
      const std::vector<uint8_t> params = testing::songParams(image);
      // Construction, setHostRate and the precomputed calls happen before the snapshot. Only
      // parameter setting and processing are counted.
      const Counts before = now();
      for (int i = 0; i < pluginParamCount; ++i) engine->setParameter(i, params[i]);
      for (const std::vector<TimedMidi>& call : calls) {
        output->process(left.data(), right.data(), 512, call.data(),
                        static_cast<uint32_t>(call.size()));
      }
      const Counts counted = since(before);
      EXPECT_EQ(counted.allocations, 0) << song.name << " at " << rate << " Hz";
      EXPECT_EQ(counted.locks, 0) << song.name << " at " << rate << " Hz";
      EXPECT_EQ(counted.fileOpens, 0) << song.name << " at " << rate << " Hz";
    }
  }
}

// Everything the core offers the audio thread: the host's timeline (with
// jumps), timed parameter changes (a table byte among them, rebuilding a
// playing channel's tables), taking in a state, NRPN changes reported back,
// and a reset.
TEST(PluginRealtime, TheCoresAudioThreadOperationsNeitherAllocateNorLockNorOpenFiles) {
  // A single fixture song, played for one second of 44,100 Hz host calls.
  const testing::FixtureSong song = testing::midiFixtures()[2];
  const std::vector<uint8_t> image = song.song.image();
  const auto calls = callsOf(image, 44'100, 44'100);
  auto engine = std::make_unique<PluginEngine>();
  auto output = std::make_unique<ResampledOutput>(*engine);
  output->setHostRate(44'100);
  std::string message;
  ASSERT_TRUE(engine->setState(testing::instrumentsText(image), message)) << message;
  std::vector<float> left(512);
  std::vector<float> right(512);
  // Controller messages on the status byte's channel. Controllers 99 and 98 select the parameter
  // number, and 6 and 38 give its value.
  const TimedMidi nrpn[] = {
      {0, 3, {0xB1, 99, 0}}, {0, 3, {0xB1, 98, 31}}, {0, 3, {0xB1, 6, 0}}, {0, 3, {0xB1, 38, 50}}};
  const Counts before = now();
  int64_t songFrame = 0;
  // The first two calls run with the transport stopped. Call 40 jumps to song frame 1,013, which
  // is off the grid. Call 60 resets the output.
  for (size_t i = 0; i < calls.size(); ++i) {
    if (i == 40) songFrame = 1'000 + 13;  // a jump
    output->setTimeline({true, i >= 2, songFrame});
    // Queued frames are absolute, so each call's events are offset from the engine's current
    // position.
    const int64_t at = engine->position();
    for (const TimedMidi& e : calls[i]) engine->queueMidi(at + e.frame, e);
    for (const TimedMidi& e : nrpn) engine->queueMidi(at + 100, e);
    // Waveform's index is channel 0's, and its value cycles 0, 1, 2 from call to call. This keeps
    // a table byte changing during play.
    engine->queueParameter(at + 200, static_cast<int>(ParamId::Waveform),
                           static_cast<uint8_t>(i % 3));
    engine->queueParameter(at + 300, static_cast<int>(ParamId::LowpassCutoff),
                           static_cast<uint8_t>(i % 100));
    // render is called rather than process, because the events were queued directly on the engine.
    output->render(left.data(), right.data(), 512);
    int index = 0;
    uint8_t value = 0;
    // Drains every reported controller change so the queue never grows between calls.
    while (engine->takeControllerChange(index, value)) {
    }
    // The song frame advances only while the transport plays, matching the timeline's second
    // field.
    if (i >= 2) songFrame += 512;
    if (i == 60) output->reset();
  }
  const Counts counted = since(before);
  EXPECT_EQ(counted.allocations, 0);
  EXPECT_EQ(counted.locks, 0);
  EXPECT_EQ(counted.fileOpens, 0);
}

// Plays a second of the heaviest load through a built plugin in a host, in calls of 512 host
// frames at the rate, and counts what the host's process calls did.
template <typename Host>
Counts countedInProcess(Host& host, double rate) {
  // One second of the heaviest load, split into 512-frame calls at the host rate.
  const auto calls = callsOf(testing::heaviestLoad().song.image(), 44'100, rate);
  std::vector<float> out;
  // Capacity is reserved before anything is counted. out is cleared after every call, so this
  // capacity is kept throughout.
  out.reserve(2 * 512 * (calls.size() + 1));
  Counts inProcess;
  for (const std::vector<TimedMidi>& call : calls) {
    // MIDI is handed to the host outside the counted window. Only the process call itself is
    // measured.
    for (const TimedMidi& e : call) host.midi(e.frame, e.bytes);
    const Counts before = now();
    host.process(512, out);
    const Counts counted = since(before);
    inProcess.allocations += counted.allocations;
    inProcess.locks += counted.locks;
    inProcess.fileOpens += counted.fileOpens;
    out.clear();
  }
  return inProcess;
}

TEST(PluginRealtime, TheClapPluginsProcessCallNeitherAllocatesNorLocksNorOpensFiles) {
  for (const double rate : {44'100.0, 48'000.0}) {
    testing::ClapHost host(TICKWAVE_CLAP_FILE, "org.tickwave.instrument");
    ASSERT_TRUE(host.loaded());
    ASSERT_TRUE(host.activate(rate, 512));
    // At a rate other than 44,100 Hz the plugin is expected to report a latency.
    if (rate != 44'100.0) {
      EXPECT_GT(host.latency(), 0u);
    }
    const Counts counted = countedInProcess(host, rate);
    EXPECT_EQ(counted.allocations, 0) << rate << " Hz";
    EXPECT_EQ(counted.locks, 0) << rate << " Hz";
    EXPECT_EQ(counted.fileOpens, 0) << rate << " Hz";
  }
}

// The VST3 wrapper's process call, controllers as parameter points included.
TEST(PluginRealtime, TheVst3PluginsProcessCallNeitherAllocatesNorLocksNorOpensFiles) {
  for (const double rate : {44'100.0, 48'000.0}) {
    testing::Vst3Host host(TICKWAVE_VST3_FILE);
    ASSERT_TRUE(host.loaded());
    ASSERT_TRUE(host.activate(rate, 512));
    if (rate != 44'100.0) {
      EXPECT_GT(host.latency(), 0u);
    }
    const Counts counted = countedInProcess(host, rate);
    EXPECT_EQ(counted.allocations, 0) << rate << " Hz";
    EXPECT_EQ(counted.locks, 0) << rate << " Hz";
    EXPECT_EQ(counted.fileOpens, 0) << rate << " Hz";
  }
}

// The LV2 wrapper's run, through lilv, MIDI in the atom sequence.
TEST(PluginRealtime, TheLv2PluginsRunNeitherAllocatesNorLocksNorOpensFiles) {
  // Setting up the lilv world loads the installed plugins and then the built bundle. All of this
  // happens before any counting.
  LilvWorld* world = lilv_world_new();
  lilv_world_load_all(world);
  LilvNode* bundle = lilv_new_file_uri(world, nullptr, TICKWAVE_LV2_BUNDLE "/");
  lilv_world_load_bundle(world, bundle);
  lilv_node_free(bundle);
  LilvNode* uri = lilv_new_uri(world, "urn:tickwave:instrument");
  const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
  lilv_node_free(uri);
  ASSERT_NE(plugin, nullptr);
  for (const double rate : {44'100.0, 48'000.0}) {
    testing::Lv2Instance instance(world, plugin, rate);
    ASSERT_TRUE(instance.loaded());
    const auto calls = callsOf(testing::heaviestLoad().song.image(), 44'100, rate);
    // Messages are converted to MidiAtFrame before the counted runs, so the conversion's
    // allocations are not counted.
    std::vector<std::vector<testing::MidiAtFrame>> messages;
    for (const std::vector<TimedMidi>& call : calls) {
      messages.emplace_back();
      for (const TimedMidi& e : call)
        messages.back().push_back({e.frame, {e.bytes[0], e.bytes[1], e.bytes[2]}});
    }
    std::vector<float> out;
    out.reserve(2 * 512);
    Counts inRun;
    // Only each run is inside the counted window. Its counts are summed over the second of calls.
    for (const auto& call : messages) {
      const Counts before = now();
      instance.run(512, call, 0, out);
      const Counts counted = since(before);
      inRun.allocations += counted.allocations;
      inRun.locks += counted.locks;
      inRun.fileOpens += counted.fileOpens;
      out.clear();
    }
    EXPECT_EQ(inRun.allocations, 0) << rate << " Hz";
    EXPECT_EQ(inRun.locks, 0) << rate << " Hz";
    EXPECT_EQ(inRun.fileOpens, 0) << rate << " Hz";
  }
  // The world outlives every instance created in the loop and is freed last.
  lilv_world_free(world);
}

}  // namespace
}  // namespace tickwave
