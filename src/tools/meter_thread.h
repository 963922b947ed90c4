// One thread that measures for any number of level meters, batch after batch in the order given.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tickwave {

// A render goes on while the samples it wrote are measured here; `levels` measures the mix and
// every channel's solo on this one thread rather than a thread each.
class MeterThread {
 public:
  MeterThread();
  ~MeterThread();
  MeterThread(const MeterThread&) = delete;
  MeterThread& operator=(const MeterThread&) = delete;

  // Runs job on the thread, after every job posted before it.
  void post(std::function<void()> job);
  // Returns when every job posted so far has run.
  void finish();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tickwave
