// One note of a channel: unison oscillators, envelopes, step gate and voice filter.
#pragma once

#include <array>
#include <cstdint>

#include "core/numbers.h"
#include "fast/biquad.h"
#include "fast/envelope_lfo.h"
#include "fast/float_memo.h"
#include "fast/oscillator.h"

namespace tickwave {

// Shortcut, the held-pitch memo: an oscillator whose pitch is the one its last
// frequency was computed for (no vibrato, no ramp, no change of spread) keeps
// that frequency without the exponential. The frequency,
// toSingle(noteFrequency(pitch)), depends on the pitch alone, and +0 and -0,
// which compare equal, give the same one; a NaN never matches.
inline float pitchFrequencyMemo(float pitch, float lastPitch, float lastFrequency,
                                FloatMemo& frequencies) {
  return pitch == lastPitch ? lastFrequency : toSingle(frequencies(pitch));
}

struct Voice {
  std::array<Oscillator, maxUnison> oscillators;
  std::array<EnvelopeLfo, maxUnison> pitchMods;  // output in semitones
  std::array<float, maxUnison> lastFrequency{};  // Hz at the end of the previous block
  std::array<float, maxUnison> lastPitch{};      // the note number lastFrequency sounds
  EnvelopeLfo ampEnv;
  float lastAmplitude = 0;
  EnvelopeLfo filterEnv;
  Biquad filter;
  std::array<float, gateSteps> stepGate;
  int32_t gateIndex = 0;
  float gatePhase = 0;  // samples elapsed in the current gate step
  float note = 40;
  float unisonSpread = 0;   // semitones
  int32_t unisonCount = 1;  // 1 to 16
  // This block's amplitude ramp and batch, from startBlock to finishBlock.
  float blockStartAmplitude = 0;
  float blockAmplitudeStep = 0;
  bool started = false;  // it sounded at the start of this block
  const OscillatorBatch* blockBatch = nullptr;
  int32_t firstRow = 0;

  Voice();
  void start(int32_t noteNumber);
  void reset();
  // A block in two halves around OscillatorBatch::advance, so an engine can
  // advance the oscillators of all its voices together. startBlock steps the
  // amplitude envelope, gate and pitch modulators and adds the oscillators to
  // context.oscillatorBatch (false, with nothing done but started cleared,
  // when idle);
  // finishBlock reads them into context.voiceScratch and retunes the filter.
  bool startBlock(RenderContext& context);
  void finishBlock(RenderContext& context);
  // Between the two: how many values finishBlock will draw from the noise
  // generator.
  int32_t countNoiseDraws() const;
  void setPitchLfo(float increment, float depth);
  void setPitchRamp(int32_t falling, float rate, float amount);
  void setFilterEnvelope(int32_t hold, float attack, float decay, float sustainTime,
                         float sustainLevel, float release);

 private:
  float unisonOffset(int i) const;
};

}  // namespace tickwave
