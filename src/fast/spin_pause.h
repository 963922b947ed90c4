// One pause in a spin-wait loop: tells the processor that the loop waits, so it
// spends less power and, on a core shared by two hardware threads, gives the
// other thread the core's time. Kept out of the engine's other headers, so the
// instruction-set header comes only where a spin is.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tickwave {

inline void spinPause() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#elif defined(__aarch64__)
  asm volatile("yield" ::: "memory");
#endif
}

}  // namespace tickwave
