// Threads for tests on the capture device: the started thread runs in turns with the test.
#include "platform/capture/capture_thread_host.h"

#include <chrono>

#include "platform/capture/capture_sound_system.h"

namespace tickwave {

namespace {

// Locks of capture hosts the calling thread holds.
thread_local int locksHeld = 0;

}  // namespace

// Each enter and leave keeps the thread-local locksHeld count that callerHoldsALock reads, and
// reports to onLock while the mutex is held.
class CaptureThreadHost::Lock final : public CriticalSection {
 public:
  explicit Lock(CaptureThreadHost& host) : host_(host) {}

  void enter() override {
    mutex_.lock();
    ++locksHeld;
    if (host_.onLock) host_.onLock(true, isStartedThread());
  }
  void leave() override {
    if (host_.onLock) host_.onLock(false, isStartedThread());
    --locksHeld;
    mutex_.unlock();
  }

 private:
  bool isStartedThread() const { return std::this_thread::get_id() == host_.startedId_.load(); }

  CaptureThreadHost& host_;
  std::mutex mutex_;
};

bool CaptureThreadHost::callerHoldsALock() {
  return locksHeld > 0;
}

// Setting stopping_ under the mutex wakes a parked or free wait, which throws Stop; run catches
// it, so the join can return.
void CaptureThreadHost::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::unique_ptr<CriticalSection> CaptureThreadHost::createCriticalSection() {
  return std::make_unique<Lock>(*this);
}

void CaptureThreadHost::startThread(void (*entry)(void*), void* parameter) {
  std::lock_guard lock(mutex_);
  started_ = true;
  thread_ = std::thread(run, this, entry, parameter);
}

// The id is stored first so that locks taken by entry can tell this thread apart; finished_ then
// frees any test step still waiting on the thread.
void CaptureThreadHost::run(CaptureThreadHost* host, void (*entry)(void*), void* parameter) {
  host->startedId_ = std::this_thread::get_id();
  try {
    entry(parameter);
  } catch (const Stop&) {
  }
  std::lock_guard lock(host->mutex_);
  host->finished_ = true;
  host->changed_.notify_all();
}

// waitsSeen_ is counted before the mutex is taken, so waitsBegunUnordered can read it without
// ordering the test after the thread.
void CaptureThreadHost::wait(uint32_t milliseconds) {
  waitsSeen_.fetch_add(1, std::memory_order_relaxed);
  std::unique_lock lock(mutex_);
  if (free_) {
    ++waitsBegun_;
    changed_.notify_all();
    sound_.advanceMilliseconds(milliseconds);
    changed_.wait_for(lock, std::chrono::milliseconds(1), [this] { return stopping_; });
    if (stopping_) throw Stop{};
    return;
  }
  // Parks with the requested time and stays parked until release adds to releases_ or stop is
  // called.
  ++waitsBegun_;
  parked_ = true;
  requestedMilliseconds_ = milliseconds;
  changed_.notify_all();
  changed_.wait(lock, [this] { return releases_ > 0 || stopping_; });
  parked_ = false;
  if (stopping_) throw Stop{};
  --releases_;
}

bool CaptureThreadHost::waitUntilWaiting() {
  std::unique_lock lock(mutex_);
  if (!started_) return false;
  // A release the thread has not yet consumed keeps this waiting, so the same parked wait is never
  // ended twice.
  changed_.wait(lock, [this] { return (parked_ && releases_ == 0) || finished_; });
  return parked_;
}

void CaptureThreadHost::finishWait(uint32_t clockBytes) {
  if (!waitUntilWaiting()) return;
  // The thread is parked: the device is the test's alone until the release.
  sound_.advanceClock(clockBytes);
  release();
}

void CaptureThreadHost::runPasses(int count) {
  for (int i = 0; i < count; ++i) {
    if (!waitUntilWaiting()) return;
    uint32_t milliseconds;
    {
      std::lock_guard lock(mutex_);
      milliseconds = requestedMilliseconds_;
    }
    sound_.advanceMilliseconds(milliseconds);
    release();
  }
}

void CaptureThreadHost::release() {
  std::unique_lock lock(mutex_);
  // Example: with begun at 4, this returns once the thread's next wait makes waitsBegun_ 5, or
  // once the thread has ended.
  const int begun = waitsBegun_;
  ++releases_;
  changed_.notify_all();
  changed_.wait(lock, [this, begun] { return waitsBegun_ > begun || finished_; });
}

void CaptureThreadHost::runFreely() {
  const bool parked = waitUntilWaiting();
  {
    std::lock_guard lock(mutex_);
    // free_ is set before the release, so the thread's next wait already takes the free path.
    free_ = true;
  }
  if (parked) release();
}

int CaptureThreadHost::waitsBegun() {
  std::lock_guard lock(mutex_);
  return waitsBegun_;
}

}  // namespace tickwave
