// Threads, the lock and the wait over the C++ standard library, for every platform that has it.
#pragma once

#include <mutex>

#include "platform/thread_host.h"

namespace tickwave {

class StdCriticalSection final : public CriticalSection {
 public:
  void enter() override { mutex_.lock(); }
  void leave() override { mutex_.unlock(); }

 private:
  std::mutex mutex_;
};

class StdThreadHost final : public ThreadHost {
 public:
  std::unique_ptr<CriticalSection> createCriticalSection() override;
  // The thread is detached.
  void startThread(void (*entry)(void*), void* parameter) override;
  void wait(uint32_t milliseconds) override;
};

}  // namespace tickwave
