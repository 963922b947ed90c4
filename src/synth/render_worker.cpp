// A second render thread that takes one share of a block pass.
#include "synth/render_worker.h"

#include <chrono>

#include "synth/spin_pause.h"

namespace tickwave {

namespace {

// How long a wait spins before it sleeps. Two passes of a dense block follow
// each other within a few microseconds, and so do the two shares of a pass;
// the next block comes after the block's serial tail (the channel filters, the
// echoes, the mix and the reverb: 10 to 20 us on the heaviest load) when a song
// renders as fast as it can, and up to 1.45 ms later when it plays in real time,
// where the spin is lost: a wait of 30 us costs 2 % of one core while every
// block needs the helper thread, and nothing while none does.
constexpr auto spinTime = std::chrono::microseconds(30);
// Pauses between two reads of the clock: well under a microsecond.
constexpr int pausesPerClockRead = 16;

// Waits, spinning first, until value no longer holds old; returns the new value.
uint32_t spinUntilChange(const std::atomic<uint32_t>& value, uint32_t old) {
  const auto until = std::chrono::steady_clock::now() + spinTime;
  do {
    for (int i = 0; i < pausesPerClockRead; ++i) {
      const uint32_t now = value.load(std::memory_order_acquire);
      if (now != old) return now;
      spinPause();
    }
  } while (std::chrono::steady_clock::now() < until);
  value.wait(old, std::memory_order_acquire);
  return value.load(std::memory_order_acquire);
}

}  // namespace

RenderWorker::RenderWorker() : thread_([this] { run(); }) {}

RenderWorker::~RenderWorker() {
  stopping_.store(true, std::memory_order_release);
  posted_.fetch_add(1, std::memory_order_release);
  posted_.notify_one();
  thread_.join();
}

void RenderWorker::post(Job job, void* context) {
  job_ = job;
  context_ = context;
  posted_.fetch_add(1, std::memory_order_release);
  posted_.notify_one();
}

void RenderWorker::wait() {
  const uint32_t target = posted_.load(std::memory_order_relaxed);
  uint32_t done = finished_.load(std::memory_order_acquire);
  while (done != target) done = spinUntilChange(finished_, done);
}

void RenderWorker::run() {
  uint32_t seen = 0;
  for (;;) {
    seen = spinUntilChange(posted_, seen);
    if (stopping_.load(std::memory_order_acquire)) return;
    job_(context_);
    finished_.store(seen, std::memory_order_release);
    finished_.notify_one();
  }
}

}  // namespace tickwave
