// Runs a function on a thread with a small stack, as a host runs a plugin's
// state loading on a worker thread of its own.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <stdexcept>

namespace tickwave::testing {

// 256 KiB: the smallest stack a host is known to give a worker thread.
inline constexpr size_t smallStackBytes = 256 * 1024;

// Calls work on a new thread of stackBytes and waits for it. A stack overflow
// there kills the test program, as it would kill the host.
inline void runOnSmallStack(const std::function<void()>& work,
                            size_t stackBytes = smallStackBytes) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  if (pthread_attr_setstacksize(&attributes, stackBytes) != 0)
    throw std::runtime_error("cannot set the stack size");
  pthread_t thread;
  auto call = [](void* function) -> void* {
    (*static_cast<const std::function<void()>*>(function))();
    return nullptr;
  };
  if (pthread_create(&thread, &attributes, call, const_cast<std::function<void()>*>(&work)) != 0)
    throw std::runtime_error("cannot start a thread");
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

}  // namespace tickwave::testing
