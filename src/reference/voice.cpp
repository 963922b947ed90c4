// One note of a channel: unison oscillators, envelopes, step gate and voice filter.
#include "reference/voice.h"

#include "core/engine_block.h"
#include "core/engine_limits.h"
#include "core/note_frequency.h"
#include "core/numbers.h"
#include "core/step_gate.h"

namespace tickwave::reference {

Voice::Voice() {
  stepGate.fill(1.0f);
  filter.setFrequency(filter.frequency);
}

// d(i) = (i - h) / h * spread semitones with h = n / 2: from -spread up in steps
// of 2 spread / n, not centred on the note.
float Voice::unisonOffset(int i) const {
  const double h = unisonCount * 0.5;
  return toSingle((i - h) / h * unisonSpread);
}

void Voice::reset() {
  ampEnv.stage = EnvelopeStage::Idle;
  filterEnv.stage = EnvelopeStage::Idle;
  filter.clear();
  for (int i = 0; i < unisonCount; ++i) pitchMods[i].stage = EnvelopeStage::Idle;
}

void Voice::start(int32_t noteNumber) {
  reset();
  ampEnv.trigger();
  filterEnv.trigger();
  lastAmplitude = 0;
  for (int i = 0; i < unisonCount; ++i) {
    pitchMods[i].lfoPhase = 0;
    pitchMods[i].level = 0;
    const float pitch = toSingle(noteNumber + static_cast<double>(unisonOffset(i)));
    lastFrequency[i] = toSingle(noteFrequency(pitch));
    // The unison oscillators start spread over the first quarter of a period.
    Oscillator& osc = oscillators[i];
    osc.phase = toSingle(static_cast<double>(i) / (4 * unisonCount));
    osc.noisePrev = 0;
    osc.noiseNext = 0;
    osc.noiseLastPhase = 1.0f;
    osc.noiseSlope = 0;
  }
  gateIndex = 0;
  note = static_cast<float>(noteNumber);
  gatePhase = 0;
}

void Voice::render(float* voiceSum, uint32_t& noiseState) {
  if (ampEnv.stage == EnvelopeStage::Idle) return;
  float scratch[blockFrames] = {};

  // The amplitude ramps from last block's envelope-and-gate value to this one's,
  // with the gate step current at the start of the block.
  const float a0 = lastAmplitude;
  lastAmplitude = toSingle(static_cast<double>(ampEnv.step(PlainLfoWave{})) * stepGate[gateIndex]);
  advanceStepGate(gatePhase, gateIndex);
  const float amplitudeStep = toSingle((static_cast<double>(lastAmplitude) - a0) * perFrame);

  // Each frequency ramps from last block's value to this one's (Hz per sample).
  for (int i = 0; i < unisonCount; ++i) {
    const float f0 = lastFrequency[i];
    const float m = pitchMods[i].stepRamp(PlainLfoWave{});
    const float pitch = toSingle(note + static_cast<double>(unisonOffset(i)) + m);
    const float f = toSingle(noteFrequency(pitch));
    lastFrequency[i] = f;
    const float frequencyStep = toSingle((static_cast<double>(f) - f0) * perFrame);
    oscillators[i].render(scratch, f0, frequencyStep, a0, amplitudeStep, noiseState);
  }

  // Cut-off: 8,000 Hz per unit of filter-envelope output, plus 10 Hz.
  filter.setFrequency(toSingle(
      static_cast<double>(filterEnv.step(PlainLfoWave{})) * cutoffHzPerUnit + cutoffFloorHz));
  for (int j = 0; j < blockFrames; ++j)
    voiceSum[j] = voiceSum[j] + filter.processSample(scratch[j]);
}

// Each modulator runs its vibrato at its own rate, 0.02 rad/step apart, spread
// by the unison count at the time of the call.
void Voice::setPitchLfo(float increment, float depth) {
  const float h = toSingle(unisonCount * 0.5);
  for (int i = 0; i < maxUnison; ++i) {
    const float r = toSingle((i - static_cast<double>(h)) / h);
    const float v =
        r >= 0 ? toSingle(static_cast<double>(h) - r) : toSingle(-static_cast<double>(h) - r);
    pitchMods[i].lfoIncrement = toSingle(increment + static_cast<double>(0.02f) * v);
    pitchMods[i].lfoDepth = depth;
  }
}

// A sweep from 0 toward +1 (or -1 when falling) by rate per step, times amount semitones.
void Voice::setPitchRamp(int32_t falling, float rate, float amount) {
  for (EnvelopeLfo& mod : pitchMods) {
    mod.falling = falling;
    mod.level = 0;
    mod.lfoPhase = 0;
    mod.rate = falling == 0 ? rate : -rate;
    mod.target = falling == 0 ? 1.0f : -1.0f;
    mod.scale = amount;
  }
}

// Also stops the filter LFO and any running filter envelope at level 0.
void Voice::setFilterEnvelope(int32_t hold, float attack, float decay, float sustainTime,
                              float sustainLevel, float release) {
  EnvelopeLfo& env = filterEnv;
  env.delayTime = 1.0f;
  env.attackTime = attack;
  env.decayTime = decay;
  env.sustainTime = sustainTime;
  env.sustainLevel = sustainLevel;
  env.releaseTime = release;
  env.hold = hold != 0;
  env.unipolar = true;
  env.scale = 1.0f;
  env.falling = 0;
  env.stage = EnvelopeStage::Idle;
  env.lfoPhase = 0;
  env.level = 0;
  env.lfoIncrement = 0;
  env.rate = 0;
}

}  // namespace tickwave::reference
