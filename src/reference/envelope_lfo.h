// Seven-stage envelope with an added sine LFO, stepped once per block: the plain form.
#pragma once

#include <cstdint>

namespace tickwave::reference {

enum class EnvelopeStage : int32_t { Armed, Delay, Attack, Decay, Sustain, Release, Idle };

// Times count ticks (one tick = one 64-frame block); rates are level per tick;
// the LFO phase is in radians and its increment in radians per tick.
struct EnvelopeLfo {
  bool unipolar = false;
  float lfoPhase = 0;
  float lfoIncrement = 0;
  float lfoDepth = 0;
  float level = 0;
  float rate = 0;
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

  void reset();
  void trigger();
  void release();
  float step();
  float stepRamp();

 private:
  float stageRate(float time);
};

}  // namespace tickwave::reference
