// Seven-stage envelope with an added sine LFO: its stage machine.
#include "core/envelope_lfo.h"

namespace tickwave {

void EnvelopeLfo::reset() {
  unipolar = false;
  lfoPhase = 0;
  lfoIncrement = 0;
  lfoDepth = 0;
  level = 0;
  rate = 0;
  target = 0;
  scale = 0;
  falling = 0;
  advance = false;
  stage = EnvelopeStage::Idle;
}

void EnvelopeLfo::trigger() {
  stage = EnvelopeStage::Armed;
  advance = true;
}

void EnvelopeLfo::release() {
  stage = EnvelopeStage::Sustain;
  advance = true;
}

// A zero-time stage ends at once: it lands on its target and asks for the next
// stage within the same tick.
float EnvelopeLfo::stageRate(float time) {
  if (time == 0) {
    advance = true;
    level = target;
    return 0;
  }
  return toSingle((static_cast<double>(target) - level) / time);
}

void EnvelopeLfo::enterNextStage() {
  switch (stage) {
    case EnvelopeStage::Armed:
      target = toSingle(0.0001);
      level = 0;
      rate = stageRate(delayTime);
      stage = EnvelopeStage::Delay;
      break;
    case EnvelopeStage::Delay:
      target = 1.0f;
      rate = stageRate(attackTime);
      stage = EnvelopeStage::Attack;
      break;
    case EnvelopeStage::Attack:
      target = sustainLevel;
      rate = stageRate(decayTime);
      stage = EnvelopeStage::Decay;
      break;
    case EnvelopeStage::Decay:
      level = sustainLevel;
      if (hold) {
        target = sustainLevel;
        rate = 0;
      } else {
        target = toSingle(sustainLevel - 0.00001);
        rate = stageRate(sustainTime);
      }
      stage = EnvelopeStage::Sustain;
      break;
    case EnvelopeStage::Sustain:
      target = 0;
      rate = stageRate(releaseTime);
      stage = EnvelopeStage::Release;
      break;
    case EnvelopeStage::Release:
      rate = 0;
      stage = EnvelopeStage::Idle;
      break;
    default:  // Idle, or any larger value: no change
      break;
  }
}

}  // namespace tickwave
