// Rendering allocates nothing: global operator new and malloc-backed allocation
// are counted while a song plays for minutes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "assets.h"
#include "audio/sample_converter.h"
#include "fast/render_context.h"
#include "fast/synth.h"
#include "support/fixture_songs.h"
#include "support/started_song.h"

namespace {
std::atomic<long> allocations{0};
// Blocks of a render thread's context now held: allocated, not yet freed.
std::atomic<long> contextsHeld{0};
std::atomic<void*> contextBlocks[4] = {};

void noteContext(void* p) {
  contextsHeld.fetch_add(1, std::memory_order_relaxed);
  for (auto& block : contextBlocks) {
    void* empty = nullptr;
    if (block.compare_exchange_strong(empty, p)) return;
  }
}

void forgetContext(void* p) {
  for (auto& block : contextBlocks) {
    void* held = p;
    if (p && block.compare_exchange_strong(held, nullptr)) {
      contextsHeld.fetch_sub(1, std::memory_order_relaxed);
      return;
    }
  }
}
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) {
    if (size == sizeof(tickwave::RenderContext)) noteContext(p);
    return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  forgetContext(p);
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  forgetContext(p);
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace tickwave {
namespace {

long countAllocationsWhileRendering(const std::vector<uint8_t>& image, int blocks) {
  auto synth = testing::startSong(image);
  SampleConverter converter(*synth);
  int16_t samples[2 * 2'205];
  const long before = allocations.load();
  for (int pass = 0; pass < blocks * 64 / 2'205; ++pass) converter.convertSamples(samples, 2'205);
  return allocations.load() - before;
}

TEST(Allocation, CountingWorks) {
  const long before = allocations.load();
  auto p = std::make_unique<int>(3);
  EXPECT_EQ(allocations.load() - before, 1);
}

TEST(Allocation, NoneWhileRenderingTheBuiltinSongOrTheFixtures) {
  const std::vector<uint8_t> builtin(builtinSong, builtinSong + builtinSong_size);
  EXPECT_EQ(countAllocationsWhileRendering(builtin, 60 * 689), 0) << "built-in song";
  for (const auto& fixture : testing::fixtureSongs()) {
    EXPECT_EQ(countAllocationsWhileRendering(fixture.song.image(), 3 * 689), 0) << fixture.name;
  }
  // Dense enough to render on two threads.
  EXPECT_EQ(countAllocationsWhileRendering(testing::heaviestLoad().song.image(), 689), 0)
      << "heaviest load";
}

// The second thread's render context (0.7 MB) is made with the thread and freed
// with it: an engine that renders on one thread holds one context, its own.
TEST(Allocation, ASecondRenderContextExistsOnlyWithTheSecondThread) {
  const long before = contextsHeld.load();
  auto synth = std::make_unique<Synth>();
  EXPECT_EQ(contextsHeld.load() - before, 1) << "one render thread";
  synth->setRenderThreads(2);
  EXPECT_EQ(contextsHeld.load() - before, 2) << "two render threads";
  synth->setRenderThreads(1);
  EXPECT_EQ(contextsHeld.load() - before, 1) << "back to one";
  synth->setRenderThreads(2);
  synth.reset();
  EXPECT_EQ(contextsHeld.load() - before, 0) << "engine destroyed";
}

}  // namespace
}  // namespace tickwave
