#include "plugin/output_tap.h"

namespace tickwave {

// Each slot is stored with release after the claim: a reader whose acquire load sees a slot's
// new frame then also sees the claim that overwrote it.
void OutputTap::write(const float* left, const float* right, uint32_t frames) {
  const uint64_t start = published_.load(std::memory_order_relaxed);  // only this thread writes
  claimed_.store(start + frames, std::memory_order_relaxed);
  for (uint32_t f = 0; f < frames; ++f) {
    ring_[(start + f) & mask].store(0.5f * (left[f] + right[f]), std::memory_order_release);
  }
  published_.store(start + frames, std::memory_order_release);
}

// Unsigned arithmetic wraps as the ring does, so a copy before the first capacity frames reads
// the untouched zero slots and is whole.
OutputTap::Copy OutputTap::copyNewest(float* out, size_t n) const {
  const uint64_t end = published_.load(std::memory_order_acquire);
  const uint64_t start = end - n;
  for (size_t i = 0; i < n; ++i) out[i] = ring_[(start + i) & mask].load(std::memory_order_acquire);
  const uint64_t claimed = claimed_.load(std::memory_order_acquire);
  return {end, claimed - start <= capacity};
}

}  // namespace tickwave
