// What the host hears, for the editor's oscilloscope and spectrum: the audio thread writes the
// mono mix (L + R) / 2 of every output frame into a ring, and a reader on another thread copies
// the newest frames. Wait-free on both sides: no lock, no allocation, every slot and count an
// atomic (release stores, acquire loads: free on x86, and ThreadSanitizer sees no race).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tickwave {

class OutputTap {
 public:
  // Frames the ring holds; a power of two, so a frame count maps to its slot with a mask. Room
  // for a 2,048-point spectrum with as much again for the writer to move on while it is copied.
  static constexpr size_t capacity = 4'096;

  // A copy's end: the count of frames written when it was taken (the copy's last frame is
  // frame end - 1), and whether every copied frame is the one it names (false when the writer
  // went round the ring onto the copy's oldest frames while it was read).
  struct Copy {
    uint64_t end = 0;
    bool whole = false;
  };

  // The audio thread only: appends (left[f] + right[f]) / 2 for each frame.
  void write(const float* left, const float* right, uint32_t frames);

  // Frames written since construction; any thread.
  uint64_t written() const { return published_.load(std::memory_order_acquire); }

  // Any thread: the newest n frames (n ≤ capacity), oldest first, into out. Frames from before
  // the first write read 0.
  Copy copyNewest(float* out, size_t n) const;

 private:
  static constexpr uint64_t mask = capacity - 1;
  std::array<std::atomic<float>, capacity> ring_{};
  // The writer claims a call's frames (claimed_) before it writes them and publishes them
  // (published_) after: a reader whose copy starts at frame s is whole when, after the copy,
  // no claim reaches past s + capacity.
  std::atomic<uint64_t> claimed_{0};
  std::atomic<uint64_t> published_{0};
};

}  // namespace tickwave
