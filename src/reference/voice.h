// One note of a channel: unison oscillators, envelopes, step gate and voice filter.
#pragma once

#include <array>
#include <cstdint>

#include "core/engine_limits.h"
#include "core/envelope_lfo.h"
#include "reference/biquad.h"
#include "reference/oscillator.h"

namespace tickwave::reference {

struct Voice {
  std::array<Oscillator, maxUnison> oscillators;
  std::array<EnvelopeLfo, maxUnison> pitchMods;  // output in semitones
  std::array<float, maxUnison> lastFrequency{};  // Hz at the end of the previous block
  EnvelopeLfo ampEnv;
  float lastAmplitude = 0;
  EnvelopeLfo filterEnv;
  Biquad filter;  // low-pass, damping 1.4
  std::array<float, gateSteps> stepGate;
  int32_t gateIndex = 0;
  float gatePhase = 0;  // samples elapsed in the current gate step
  float note = 40;
  float unisonSpread = 0;   // semitones
  int32_t unisonCount = 1;  // 1 to 16

  Voice();
  void start(int32_t noteNumber);
  void reset();
  // Renders one block and adds it into voiceSum; an Idle voice does nothing.
  void render(float* voiceSum, uint32_t& noiseState);
  void setPitchLfo(float increment, float depth);
  void setPitchRamp(int32_t falling, float rate, float amount);
  void setFilterEnvelope(int32_t hold, float attack, float decay, float sustainTime,
                         float sustainLevel, float release);

 private:
  float unisonOffset(int i) const;
};

}  // namespace tickwave::reference
