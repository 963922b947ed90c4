// The fast engine's LFO wave for the envelopes (core/envelope_lfo.h): the sines
// remembered, and the no-LFO skip.
#pragma once

#include "core/envelope_lfo.h"
#include "fast/float_memo.h"

namespace tickwave {

// Shortcut, the no-LFO skip: most envelopes run without an LFO (depth +0), and
// the sine is then skipped where its value cannot show: (sin + 1) * 0.5 * +0 is
// +0 exactly, and sin * +0 is a zero, which leaves a nonzero level and +0
// unchanged. Only a level * scale of -0 takes the sign of the sine, and then it
// is computed (as it is for a phase that is not finite, whose sine is NaN).
// True, with the tick's output, where the skip holds.
bool lfoSineSkip(const EnvelopeLfo& env, float& output);

// lfoSine remembered by a FloatMemo, with the no-LFO skip.
struct MemoLfoWave {
  FloatMemo& sines;
  bool skip(const EnvelopeLfo& env, float& output) const { return lfoSineSkip(env, output); }
  double operator()(float phase) const { return sines(phase); }
};

}  // namespace tickwave
