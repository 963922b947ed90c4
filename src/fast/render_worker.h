// A second render thread that takes one share of a block pass while the caller
// renders the other.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace tickwave {

// Started when an engine is asked for two render threads and joined when it is
// asked for one again or destroyed, so rendering never creates threads or
// allocates. After each job it spins, with a pause instruction in each turn,
// for at most 30 microseconds, within which the next pass of the block, or the
// first of a dense song's next block when the song renders as fast as it can,
// follows; then it sleeps until the next job is posted, so an engine whose
// blocks never need it costs no processor time. The caller's wait for a job to
// finish spins and sleeps the same way.
class RenderWorker {
 public:
  using Job = void (*)(void* context);

  RenderWorker();
  ~RenderWorker();
  RenderWorker(const RenderWorker&) = delete;
  RenderWorker& operator=(const RenderWorker&) = delete;

  // Runs job(context) on the worker and returns at once; the job must not be
  // touched by the caller until wait returns.
  void post(Job job, void* context);
  // Returns when the job posted last has finished.
  void wait();

 private:
  void run();

  Job job_ = nullptr;
  void* context_ = nullptr;
  std::atomic<uint32_t> posted_{0};
  std::atomic<uint32_t> finished_{0};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace tickwave
