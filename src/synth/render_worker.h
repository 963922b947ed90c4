// A second thread that takes one share of a block while the caller renders the
// other.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace tickwave {

// The thread is started with the engine and joined with it, so rendering never
// creates threads or allocates. Between jobs it spins briefly (the next job of
// a block follows within microseconds), then sleeps until one is posted.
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
