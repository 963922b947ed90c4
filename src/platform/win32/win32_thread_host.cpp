// Threads, the lock and the wait over the Win32 kernel: CreateThread, a critical section, Sleep.
#include "platform/win32/win32_thread_host.h"

#include <windows.h>

namespace tickwave {

namespace {

class Win32CriticalSection final : public CriticalSection {
 public:
  Win32CriticalSection() { InitializeCriticalSection(&section_); }
  ~Win32CriticalSection() override { DeleteCriticalSection(&section_); }
  Win32CriticalSection(const Win32CriticalSection&) = delete;
  Win32CriticalSection& operator=(const Win32CriticalSection&) = delete;

  void enter() override { EnterCriticalSection(&section_); }
  void leave() override { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};

// What the new thread is to run; made by startThread, freed by the thread.
struct ThreadStart {
  void (*entry)(void*);
  void* parameter;
};

DWORD WINAPI threadMain(LPVOID start) {
  const ThreadStart run = *static_cast<ThreadStart*>(start);
  delete static_cast<ThreadStart*>(start);
  run.entry(run.parameter);
  return 0;
}

}  // namespace

std::unique_ptr<CriticalSection> Win32ThreadHost::createCriticalSection() {
  return std::make_unique<Win32CriticalSection>();
}

void Win32ThreadHost::startThread(void (*entry)(void*), void* parameter) {
  auto* start = new ThreadStart{entry, parameter};
  const HANDLE thread = CreateThread(nullptr, 0, threadMain, start, 0, nullptr);
  if (thread) {
    CloseHandle(thread);
  } else {
    delete start;
  }
}

void Win32ThreadHost::wait(uint32_t milliseconds) {
  Sleep(milliseconds);
}

}  // namespace tickwave
