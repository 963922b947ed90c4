// Threads for tests on the capture device: the started thread runs in turns with the test.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/thread_host.h"

namespace tickwave {

class CaptureSoundSystem;

// The started thread is a real thread, but each of its waits lasts until the
// test ends it: the test lets simulated time pass on the capture device and
// then lets the thread run on to its next wait. What the thread does therefore
// depends only on the test's steps, never on the machine's timing. The lock is
// a real mutex that knows who holds it. One thread at a time.
//
// runFreely ends the turns for tests whose point is concurrency: the thread
// then runs on its own, and the test must leave the sound system alone until
// the host has ended the thread.
class CaptureThreadHost final : public ThreadHost {
 public:
  explicit CaptureThreadHost(CaptureSoundSystem& sound) : sound_(sound) {}

  // Called on the thread that holds one of this host's locks, right after it
  // has entered and right before it leaves; startedThread tells the started
  // thread from the others. Set it before the lock is first used.
  std::function<void(bool entering, bool startedThread)> onLock;
  // Whether the calling thread holds a lock made by a capture host.
  static bool callerHoldsALock();
  ~CaptureThreadHost() override { stop(); }

  std::unique_ptr<CriticalSection> createCriticalSection() override;
  void startThread(void (*entry)(void*), void* parameter) override;
  // On the started thread: parks until the test ends this wait.
  void wait(uint32_t milliseconds) override;

  // Test side. Returns once the thread is parked in a wait; false when no
  // thread was started.
  bool waitUntilWaiting();
  // Ends the current wait after clockBytes of simulated time, then returns once
  // the thread waits again.
  void finishWait(uint32_t clockBytes);
  // Ends count waits, each after as much simulated time as the thread asked for.
  void runPasses(int count);
  // Waits the thread has begun so far.
  int waitsBegun();
  // The same, read without taking the host's mutex: a test that looks for
  // races can count the passes without ordering itself after the thread.
  int waitsBegunUnordered() const { return waitsSeen_.load(std::memory_order_relaxed); }
  // Ends the thread at its next wait (unwinding it from there) and joins it.
  void stop();
  // From now on each wait lets as much simulated time pass as the thread asks
  // for, lasts a millisecond of real time and needs no step of the test.
  void runFreely();

 private:
  class Lock;
  struct Stop {};  // thrown from wait to end the thread
  static void run(CaptureThreadHost* host, void (*entry)(void*), void* parameter);
  // Ends the parked wait and returns once the thread waits again (or has ended).
  void release();

  CaptureSoundSystem& sound_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
  bool started_ = false;
  bool parked_ = false;
  bool finished_ = false;
  bool stopping_ = false;
  bool free_ = false;
  std::atomic<std::thread::id> startedId_{};
  std::atomic<int> waitsSeen_{0};
  int waitsBegun_ = 0;
  int releases_ = 0;
  uint32_t requestedMilliseconds_ = 0;
};

}  // namespace tickwave
