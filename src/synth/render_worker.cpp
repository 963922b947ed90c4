// A second render thread that takes one share of a block pass.
#include "synth/render_worker.h"

namespace tickwave {

namespace {

// Loads of an atomic before sleeping on it: about a hundred microseconds, longer
// than the two shares of a pass differ, since waking a sleeping thread can
// take as long again.
constexpr int spinLimit = 100'000;

// Waits, spinning first, until value no longer holds old; returns the new value.
uint32_t spinUntilChange(const std::atomic<uint32_t>& value, uint32_t old) {
  for (int i = 0; i < spinLimit; ++i) {
    const uint32_t now = value.load(std::memory_order_acquire);
    if (now != old) return now;
  }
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
