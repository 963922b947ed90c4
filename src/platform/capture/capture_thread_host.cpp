// Threads for tests on the capture device: the started thread runs in turns with the test.
#include "platform/capture/capture_thread_host.h"

#include "platform/capture/capture_sound_system.h"
#include "platform/shared/std_thread_host.h"

namespace tickwave {

CaptureThreadHost::~CaptureThreadHost() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::unique_ptr<CriticalSection> CaptureThreadHost::createCriticalSection() {
  return std::make_unique<StdCriticalSection>();
}

void CaptureThreadHost::startThread(void (*entry)(void*), void* parameter) {
  std::lock_guard lock(mutex_);
  started_ = true;
  thread_ = std::thread(run, this, entry, parameter);
}

void CaptureThreadHost::run(CaptureThreadHost* host, void (*entry)(void*), void* parameter) {
  try {
    entry(parameter);
  } catch (const Stop&) {
  }
  std::lock_guard lock(host->mutex_);
  host->finished_ = true;
  host->changed_.notify_all();
}

void CaptureThreadHost::wait(uint32_t milliseconds) {
  std::unique_lock lock(mutex_);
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
  const int begun = waitsBegun_;
  ++releases_;
  changed_.notify_all();
  changed_.wait(lock, [this, begun] { return waitsBegun_ > begun || finished_; });
}

int CaptureThreadHost::waitsBegun() {
  std::lock_guard lock(mutex_);
  return waitsBegun_;
}

}  // namespace tickwave
