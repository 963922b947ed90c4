// The C library's calls for the sound callback allocate nothing: render, seek, the jump back at a
// loop's end, the heard tracks. The program counts allocations by defining the C library's
// allocation functions itself.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tickwave/tickwave.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);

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
int posix_memalign(void** out, size_t alignment, size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  *out = __libc_memalign(alignment, size);
  return *out ? 0 : ENOMEM;
}
void* aligned_alloc(size_t alignment, size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(alignment, size);
}
}

namespace {

TEST(CRealtime, CountingWorks) {
  const long before = allocations.load();
  auto p = std::make_unique<int>(3);
  EXPECT_EQ(allocations.load() - before, 1);
}

TEST(CRealtime, SoundCallbackCallsAllocateNothing) {
  std::unique_ptr<tickwave_engine, void (*)(tickwave_engine*)> owned(tickwave_create(),
                                                                     tickwave_destroy);
  tickwave_engine* engine = owned.get();
  size_t bytes = 0;
  const void* song = tickwave_builtin_song(&bytes);
  ASSERT_EQ(tickwave_load(engine, song, bytes), TICKWAVE_OK);
  ASSERT_EQ(tickwave_set_loop(engine, 300'007, 400'001), TICKWAVE_OK);
  std::vector<int16_t> s16(2 * 512);
  std::vector<float> f32(2 * 512);
  const long before = allocations.load();
  // A game's callback: render, jump about, change the tracks heard, go round the loop.
  for (int call = 0; call < 2'000; ++call) {
    tickwave_render_s16(engine, s16.data(), 512);
    tickwave_render_f32(engine, f32.data(), 100);
    if (call % 97 == 0) tickwave_seek(engine, int64_t{call} * 1'777 % 2'000'000);
    if (call % 31 == 0) tickwave_set_heard_tracks(engine, static_cast<uint16_t>(call));
    if (call == 1'500) tickwave_clear_loop(engine);
  }
  tickwave_seek(engine, tickwave_length(engine) + TICKWAVE_TAIL_FRAMES - 10);
  tickwave_render_s16(engine, s16.data(), 512);
  EXPECT_TRUE(tickwave_ended(engine));
  EXPECT_EQ(allocations.load() - before, 0);
}

}  // namespace
