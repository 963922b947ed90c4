// Whether a heavy block shares its passes with the second render thread: chosen by measuring both.
#include "fast/split_choice.h"

namespace tickwave {

bool SplitChoice::splitNext() const {
  if (blockInRound_ < probeBlocks) return false;
  if (blockInRound_ < 2 * probeBlocks) return true;
  return splitWins_;
}

void SplitChoice::record(bool split, int load, int64_t nanoseconds) {
  if (blockInRound_ < 2 * probeBlocks) {
    probeTime_[split] += nanoseconds;
    probeLoad_[split] += load;
    // Split wins when its time per oscillator is the lower: t1 / l1 < t0 / l0.
    if (blockInRound_ == 2 * probeBlocks - 1)
      splitWins_ = probeTime_[1] * probeLoad_[0] < probeTime_[0] * probeLoad_[1];
  }
  if (++blockInRound_ == roundBlocks) *this = SplitChoice{};
}

}  // namespace tickwave
