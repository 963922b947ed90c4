// A second render thread that takes one share of a block pass.
#include "fast/render_worker.h"

#include <chrono>

#include "fast/spin_pause.h"

namespace tickwave {

namespace {

// How long a wait spins before it sleeps. The two shares of a pass end within
// one piece of work of each other, and the next pass follows at once; when a
// dense song renders as fast as it can, the next block follows after the
// block's serial tail (channel filters, echoes, mix, reverb: a few
// microseconds, as a whole block of the built-in song takes about 9 us). When a
// song plays in real time the next block comes up to 1.45 ms later and the
// spin is lost: at most 30 us a block, 2 % of one core, while every block
// needs the second thread, and nothing while none does. A pause takes from a
// few to a few hundred nanoseconds (more under a hypervisor), hence a bound in
// time rather than in turns.
constexpr auto spinTime = std::chrono::microseconds(30);
// Pauses between two reads of the clock (which costs about as much as one):
// under a microsecond.
constexpr int pausesPerClockRead = 4;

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
