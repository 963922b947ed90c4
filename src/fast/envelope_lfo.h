// Seven-stage envelope with an added sine LFO, stepped once per block.
#pragma once

#include <cmath>
#include <cstdint>

#include "fast/float_memo.h"

namespace tickwave {

enum class EnvelopeStage : int32_t {
  Armed = 0,
  Delay = 1,
  Attack = 2,
  Decay = 3,
  Sustain = 4,
  Release = 5,
  Idle = 6,
};

// The LFO's wave at a phase in radians.
inline double lfoSine(float phase) {
  return std::sin(static_cast<double>(phase));
}

// All times, rates and increments count ticks (one tick = one 64-frame block).
struct EnvelopeLfo {
  bool unipolar = false;
  float lfoPhase = 0;      // radians, never wrapped
  float lfoIncrement = 0;  // radians per tick
  float lfoDepth = 0;
  float level = 0;
  float rate = 0;  // change of level per tick
  float target = 0;
  float scale = 0;
  int32_t falling = 0;
  float delayTime = 0;
  float attackTime = 0;
  float decayTime = 0;
  float sustainTime = 0;
  float sustainLevel = 0;
  float releaseTime = 0;
  bool advance = false;
  bool hold = false;
  EnvelopeStage stage = EnvelopeStage::Idle;

  // Clears the ramp and LFO; the times, sustain level and hold stay.
  void reset();
  void trigger();
  // Enters Release at the next tick, whatever stage runs.
  void release();
  // One step of the stage machine; returns the output. sines remembers lfoSine.
  float step(FloatMemo& sines);
  // One step of level ramp and LFO without any stage change; returns the output.
  float stepRamp(FloatMemo& sines);

 private:
  float stageRate(float time);
  // Shortcut, the no-LFO skip: most envelopes run without an LFO (depth +0),
  // and the sine is then skipped where its value cannot show: (sin + 1) * 0.5
  // * +0 is +0 exactly, and sin * +0 is a zero, which leaves a nonzero level
  // and +0 unchanged. Only a level * scale of -0 takes the sign of the sine,
  // and then it is computed (as it is for a phase that is not finite, whose
  // sine is NaN). True, with the output, where the skip holds.
  bool lfoSineSkip(float& output) const;
};

}  // namespace tickwave
