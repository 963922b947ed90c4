// Threads, the lock and the wait over the Win32 kernel: CreateThread, a critical section, Sleep.
#pragma once

#include "platform/thread_host.h"

namespace tickwave {

class Win32ThreadHost final : public ThreadHost {
 public:
  // A CRITICAL_SECTION.
  std::unique_ptr<CriticalSection> createCriticalSection() override;
  // CreateThread with the default security and stack size, running at once;
  // its handle is closed straight away, which does not stop it.
  void startThread(void (*entry)(void*), void* parameter) override;
  // Sleep.
  void wait(uint32_t milliseconds) override;
};

}  // namespace tickwave
