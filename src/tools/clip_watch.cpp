// Clipped samples noticed while a song plays, and the warning about them.
#include "tools/clip_watch.h"

#include <cstdio>

#include "compose/song_position.h"

namespace tickwave {

void ClipWatch::count(const int16_t* samples, int32_t frames, int64_t firstFrame) {
  int64_t clipped = 0;
  int32_t first = -1;
  for (int32_t i = 0; i < 2 * frames; ++i) {
    if (samples[i] != INT16_MAX && samples[i] != INT16_MIN) continue;
    // The index i counts samples, two per frame, so i / 2 is the frame within this buffer.
    if (first < 0) first = i / 2;
    ++clipped;
  }
  if (clipped == 0) return;
  int64_t none = -1;
  // Only the first clip ever is kept: the exchange succeeds only while firstFrame_ still holds -1.
  firstFrame_.compare_exchange_strong(none, firstFrame + first);
  clipped_ += clipped;
}

void ClipWatch::warnIfClipped() {
  const int64_t clipped = clipped_.load();
  if (clipped == warned_) return;
  const auto now = std::chrono::steady_clock::now();
  // The first warning prints at once, but later ones wait a second. Clips in that second appear in
  // the next warning's total, because warned_ is unchanged until then.
  if (warned_ > 0 && now - lastWarning_ < std::chrono::seconds(1)) return;
  lastWarning_ = now;
  warned_ = clipped;
  std::fprintf(stderr, "%s: warning: %lld samples clipped, first at %s\n", name_.c_str(),
               static_cast<long long>(clipped), describeFrame(firstFrame_.load(), timing_).c_str());
}

}  // namespace tickwave
