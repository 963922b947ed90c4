// Whether a heavy block shares its passes with the second render thread: chosen by measuring both.
#pragma once

#include <cstdint>

namespace tickwave {

// A second thread gains where it has a core of its own: on a quiet machine a dense block renders
// about a tenth faster split, but while other processes keep the cores busy the worker waits for
// a core, and a split block takes about twice as long as one rendered alone. So the engine
// measures: each round of roundBlocks heavy blocks starts with probeBlocks rendered alone and
// probeBlocks split, and the rest of the round goes the way that took less time per sounding
// oscillator. The samples are the same either way; only the time differs.
class SplitChoice {
 public:
  static constexpr int probeBlocks = 16;
  static constexpr int roundBlocks = 1'024;

  // Whether the next heavy block is split.
  bool splitNext() const;
  // A heavy block's passes took nanoseconds with load oscillators sounding, split or alone.
  void record(bool split, int load, int64_t nanoseconds);

 private:
  int blockInRound_ = 0;
  int64_t probeTime_[2] = {};  // nanoseconds of the round's probes: alone, split
  int64_t probeLoad_[2] = {};  // their sounding oscillators
  bool splitWins_ = true;
};

}  // namespace tickwave
