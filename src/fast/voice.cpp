// One note of a channel: unison oscillators, envelopes, step gate and voice filter.
#include "fast/voice.h"

#include <limits>

#include "core/note_frequency.h"
#include "core/numbers.h"
#include "core/param_mapping.h"
#include "core/step_gate.h"
#include "fast/render_context.h"

namespace tickwave {

Voice::Voice() {
  stepGate.fill(1.0f);
  // A NaN matches no pitch in pitchFrequencyMemo, so a voice never started takes no remembered
  // frequency.
  lastPitch.fill(std::numeric_limits<float>::quiet_NaN());  // no frequency computed yet
  filter.damping = 1.4f;
  filter.lowPass = 1;
  filter.setFrequency(filter.frequency);
}

// Offsets run from -spread up in steps of 2 * spread / n: not centred on the note.
float Voice::unisonOffset(int i) const {
  // Example: four oscillators, spread 1: h is 2 and the offsets are -1, -0.5, 0 and 0.5; one
  // oscillator gives h 0.5 and an offset of -spread.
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
  // Clearing envelopes, modulators and filter first lets a voice taken over mid-note restart from
  // silence.
  reset();
  ampEnv.trigger();
  filterEnv.trigger();
  lastAmplitude = 0;
  for (int i = 0; i < unisonCount; ++i) {
    pitchMods[i].lfoPhase = 0;
    pitchMods[i].level = 0;
    const float pitch = toSingle(noteNumber + static_cast<double>(unisonOffset(i)));
    // Seeding lastPitch and lastFrequency lets the first block's ramp begin at the note's own
    // frequency, and with no modulation the memo then reuses it.
    lastFrequency[i] = toSingle(noteFrequency(pitch));
    lastPitch[i] = pitch;
    // The unison oscillators start spread over the first quarter of a period.
    Oscillator& osc = oscillators[i];
    // With four oscillators the phases are 0, 1/16, 2/16 and 3/16.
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

bool Voice::startBlock(RenderContext& context) {
  started = ampEnv.stage != EnvelopeStage::Idle;
  if (!started) return false;

  // The gate step current at the start of the block scales this block's target.
  blockStartAmplitude = lastAmplitude;
  // The target is the envelope's step times the current gate step; the gate then advances, so the
  // next block uses the following step.
  lastAmplitude = toSingle(static_cast<double>(ampEnv.step(MemoLfoWave{context.lfoSines})) *
                           stepGate[gateIndex]);
  advanceStepGate(gatePhase, gateIndex);
  // perFrame spreads the change evenly, so the block ramps linearly from blockStartAmplitude to
  // the new target.
  blockAmplitudeStep =
      toSingle((static_cast<double>(lastAmplitude) - blockStartAmplitude) * perFrame);

  // Each oscillator's frequency ramps from last block's value to this block's.
  OscillatorBatch& batch = context.oscillatorBatch;
  blockBatch = &batch;
  // This voice's oscillators take rows firstRow to firstRow + unisonCount - 1, which finishBlock
  // and countNoiseDraws read back, so the batch must keep them until then.
  firstRow = batch.count;
  for (int i = 0; i < unisonCount; ++i) {
    const float f0 = lastFrequency[i];
    const float m = pitchMods[i].stepRamp(MemoLfoWave{context.lfoSines});
    const float pitch = toSingle(note + static_cast<double>(unisonOffset(i)) + m);
    const float f = pitchFrequencyMemo(pitch, lastPitch[i], f0, context.noteFrequencies);
    lastPitch[i] = pitch;
    lastFrequency[i] = f;
    batch.add(oscillators[i], f0, toSingle((static_cast<double>(f) - f0) * perFrame));
  }
  return true;
}

void Voice::finishBlock(RenderContext& context) {
  // Zeroed first because every oscillator adds its samples into the scratch block.
  context.voiceScratch.fill(0);
  double scaledAmplitude[blockFrames];
  scaleAmplitude(blockStartAmplitude, blockAmplitudeStep, scaledAmplitude);
  for (int i = 0; i < unisonCount; ++i) {
    oscillators[i].addSamples(*blockBatch, firstRow + i, scaledAmplitude, context,
                              context.voiceScratch.data());
  }
  filter.setFrequency(
      toSingle(filterEnv.step(MemoLfoWave{context.lfoSines}) * cutoffHzPerUnit + cutoffFloorHz));
}

int32_t Voice::countNoiseDraws() const {
  int32_t draws = 0;
  for (int i = 0; i < unisonCount; ++i) {
    draws += oscillators[i].noiseDraws(blockBatch->readPhase[firstRow + i]);
  }
  return draws;
}

void Voice::setPitchLfo(float increment, float depth) {
  const float h = toSingle(unisonCount * 0.5);
  for (int i = 0; i < maxUnison; ++i) {
    // Example, two oscillators: h is 1, r runs -1, 0, 1 and v gives 0, 1, 0, so modulator 1 runs
    // at increment + 0.02; all maxUnison modulators are set.
    const float r = toSingle((i - static_cast<double>(h)) / h);
    const float v =
        r >= 0 ? toSingle(static_cast<double>(h) - r) : toSingle(-static_cast<double>(h) - r);
    // Each modulator runs its vibrato at its own rate, 0.02 rad/step apart.
    pitchMods[i].lfoIncrement = toSingle(increment + static_cast<double>(0.02f) * v);
    pitchMods[i].lfoDepth = depth;
  }
}

void Voice::setPitchRamp(int32_t falling, float rate, float amount) {
  for (EnvelopeLfo& mod : pitchMods) {
    mod.falling = falling;
    mod.level = 0;
    mod.lfoPhase = 0;
    // A nonzero falling sends the ramp down toward -1 at a negated rate; level and phase restart
    // at 0, so the ramp starts from the unmodulated pitch.
    mod.rate = falling == 0 ? rate : -rate;
    mod.target = falling == 0 ? 1.0f : -1.0f;
    mod.scale = amount;
  }
}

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
  // Left Idle: a voice already sounding keeps its filter envelope stopped until its next start
  // triggers it.
  env.stage = EnvelopeStage::Idle;
  env.lfoPhase = 0;
  env.level = 0;
  env.lfoIncrement = 0;
  env.rate = 0;
}

}  // namespace tickwave
