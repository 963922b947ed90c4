// Threads, the lock and the wait over the C++ standard library, for every platform that has it.
#include "platform/shared/std_thread_host.h"

#include <chrono>
#include <thread>

namespace tickwave {

std::unique_ptr<CriticalSection> StdThreadHost::createCriticalSection() {
  return std::make_unique<StdCriticalSection>();
}

void StdThreadHost::startThread(void (*entry)(void*), void* parameter) {
  std::thread(entry, parameter).detach();
}

void StdThreadHost::wait(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace tickwave
