// Seven-stage envelope with an added sine LFO, stepped once per tick: the one
// record and stage machine of both engines.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/numbers.h"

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

// The plain LFO wave: lfoSine at every tick, no shortcut. An engine passes its
// own wave to step and stepRamp: an object with skip(env, output), which may give
// a tick's output itself where the sine cannot show, and a call operator giving
// the sine of a phase.
struct PlainLfoWave {
  template <class Envelope>
  bool skip(const Envelope&, float&) const {
    return false;
  }
  double operator()(float phase) const { return lfoSine(phase); }
};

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
  // One step of the stage machine; returns the output.
  template <class Wave>
  float step(const Wave& wave);
  // One step of level ramp and LFO without any stage change; returns the output.
  template <class Wave>
  float stepRamp(const Wave& wave);

 private:
  // Leaves the stage that ran for the next one, with its target and rate.
  void enterNextStage();
  float stageRate(float time);
};

template <class Wave>
float EnvelopeLfo::stepRamp(const Wave& wave) {
  lfoPhase = lfoPhase + lfoIncrement;
  // The comparison uses the level before this tick's change; an unordered
  // comparison (NaN) counts as passed.
  const bool moving = falling == 0 ? level <= target : level >= target;
  if (moving) {
    level = level + rate;
    advance = false;
  } else {
    advance = true;
  }
  float skipped;
  if (wave.skip(*this, skipped)) return skipped;
  const double sine = wave(lfoPhase);
  if (unipolar) {
    // ((sin + 1) * 0.5 * depth + level) * scale: the LFO within 0..depth, scaled.
    return toSingle(((sine + 1) * 0.5 * lfoDepth + level) * scale);
  }
  // sin * depth + level * scale: the LFO swings +-depth and is not scaled.
  return toSingle(sine * lfoDepth + static_cast<double>(level) * scale);
}

template <class Wave>
float EnvelopeLfo::step(const Wave& wave) {
  if (advance) {
    advance = false;
    enterNextStage();
    falling = level > target ? 1 : 0;
    if (advance) {
      step(wave);  // a zero-time stage: pass on at once, its value is discarded
    }
  }
  return stepRamp(wave);
}

}  // namespace tickwave
