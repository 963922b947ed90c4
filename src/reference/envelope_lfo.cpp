// Seven-stage envelope with an added sine LFO, stepped once per block: the plain form.
#include "reference/envelope_lfo.h"

#include <cmath>

#include "core/numbers.h"

namespace tickwave::reference {

void EnvelopeLfo::reset() {
  unipolar = false;
  lfoPhase = lfoIncrement = lfoDepth = level = rate = target = scale = 0;
  falling = 0;
  advance = false;
  stage = EnvelopeStage::Idle;
}

void EnvelopeLfo::trigger() {
  stage = EnvelopeStage::Armed;
  advance = true;
}

// The next tick enters Release from the current level, whatever stage runs.
void EnvelopeLfo::release() {
  stage = EnvelopeStage::Sustain;
  advance = true;
}

// (target - level) / time per tick; a zero time lands on the target at once and
// asks for the next stage within the same tick.
float EnvelopeLfo::stageRate(float time) {
  if (time == 0) {
    advance = true;
    level = target;
    return 0;
  }
  return toSingle((static_cast<double>(target) - level) / time);
}

float EnvelopeLfo::stepRamp() {
  lfoPhase = lfoPhase + lfoIncrement;
  // The level before this tick's change against the target; NaN counts as passed.
  const bool moving = falling == 0 ? level <= target : level >= target;
  if (moving) {
    level = level + rate;
    advance = false;
  } else {
    advance = true;
  }
  const double sine = std::sin(static_cast<double>(lfoPhase));
  if (unipolar) {
    // ((sin + 1) * 0.5 * depth + level) * scale: the LFO within 0..depth, scaled.
    return toSingle(((sine + 1) * 0.5 * lfoDepth + level) * scale);
  }
  // sin * depth + level * scale: the LFO swings +-depth and is not scaled.
  return toSingle(sine * lfoDepth + static_cast<double>(level) * scale);
}

float EnvelopeLfo::step() {
  if (advance) {
    advance = false;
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
      case EnvelopeStage::Idle:
        break;
    }
    falling = level > target ? 1 : 0;
    if (advance) step();  // a zero-time stage: passed at once, its value discarded
  }
  return stepRamp();
}

}  // namespace tickwave::reference
