// The threading services the streaming thread needs: start a thread, one lock, a timed wait.
#pragma once

#include <cstdint>
#include <memory>

namespace tickwave {

// A mutual-exclusion lock held across a refill pass; not recursive.
class CriticalSection {
 public:
  virtual ~CriticalSection() = default;
  virtual void enter() = 0;
  virtual void leave() = 0;
};

// One implementation per platform.
class ThreadHost {
 public:
  virtual ~ThreadHost() = default;

  virtual std::unique_ptr<CriticalSection> createCriticalSection() = 0;
  // Starts entry(parameter) on a new thread at once. The thread is not kept: it
  // runs until the process ends.
  virtual void startThread(void (*entry)(void*), void* parameter) = 0;
  // Blocks the calling thread for the given time; nothing wakes it earlier.
  virtual void wait(uint32_t milliseconds) = 0;
};

}  // namespace tickwave
