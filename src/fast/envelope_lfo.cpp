// Seven-stage envelope with an added sine LFO.
#include "fast/envelope_lfo.h"

#include <cmath>

#include "core/numbers.h"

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

float EnvelopeLfo::stepRamp(FloatMemo& sines) {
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
  if (lfoSineSkip(skipped)) return skipped;
  const double sine = sines(lfoPhase);
  if (unipolar) {
    // ((sin + 1) * 0.5 * depth + level) * scale: the LFO within 0..depth, scaled.
    return toSingle(((sine + 1) * 0.5 * lfoDepth + level) * scale);
  }
  // sin * depth + level * scale: the LFO swings +-depth and is not scaled.
  return toSingle(sine * lfoDepth + static_cast<double>(level) * scale);
}

bool EnvelopeLfo::lfoSineSkip(float& output) const {
  if (lfoDepth != 0 || std::signbit(lfoDepth) || !std::isfinite(lfoPhase)) return false;
  if (unipolar) {
    output = toSingle((0.0 + level) * scale);
    return true;
  }
  const double held = static_cast<double>(level) * scale;
  if (held == 0 && std::signbit(held)) return false;
  output = toSingle(held);
  return true;
}

float EnvelopeLfo::step(FloatMemo& sines) {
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
      default:  // Idle, or any larger value: no change
        break;
    }
    falling = level > target ? 1 : 0;
    if (advance) {
      step(sines);  // a zero-time stage: pass on at once, its value is discarded
    }
  }
  return stepRamp(sines);
}

}  // namespace tickwave
