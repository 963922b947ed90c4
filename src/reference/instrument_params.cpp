// The instrument parameter block's mapping onto the plain engine's working values.
#include <algorithm>
#include <cmath>

#include "reference/synth.h"
#include "synth/numbers.h"

namespace tickwave::reference {

namespace {

// The step gate's on/off pattern, step 0 in bit 31.
constexpr uint32_t gatePattern = 0xEBAEABAAu;

// p / 127, rounded to single before any further factor or term.
float unit(uint8_t p) {
  return toSingle(p / 127.0);
}

// base^p with the single-precision base, in double, rounded to single.
float power(float base, uint8_t p) {
  return toSingle(std::pow(static_cast<double>(base), p));
}

// Envelope stage times in steps: 1.1^p.
float stageTime(uint8_t p) {
  return power(1.1f, p);
}

// p whole gate steps (2583.98 samples, truncated) with sync, else p * 1,000
// samples; held to the line's five seconds, which a synced byte above 85 passes.
int32_t echoLength(bool sync, uint8_t p) {
  const double samples = sync ? p * 2583.97998046875 : p * 1000.0;
  return std::min(static_cast<int32_t>(samples), DelayLine::capacity);
}

// Retunes a channel filter, then restarts it from silence with the damping
// p / 127 * 1.35 + 0.1 (the clearing recomputes the coefficients with it).
void applyChannelFilter(Biquad& filter, float frequency, uint8_t dampingByte) {
  filter.setFrequency(frequency);
  filter.damping = toSingle(static_cast<double>(unit(dampingByte)) * 1.35f + 0.1f);
  filter.clear();
}

// The byte's group, named by its last index.
bool inGroup(int index, ParamId first, ParamId last) {
  return index >= static_cast<int>(first) && index <= static_cast<int>(last);
}

}  // namespace

void Synth::setParameter(int channel, int index, uint8_t value) {
  if (index < 1 || index >= paramCount) return;
  params[channel][index] = value;
  using P = ParamId;
  if (inGroup(index, P::Waveform, P::Harmonic4)) applyOscillatorParams(channel);
  if (inGroup(index, P::AmpEnvAttack, P::AmpEnvHold)) applyAmpEnvelopeParams(channel);
  if (inGroup(index, P::PitchLfoRate, P::PitchLfoDepth)) applyPitchLfoParams(channel);
  if (inGroup(index, P::PitchRampFalling, P::PitchRampAmount)) applyPitchRampParams(channel);
  if (inGroup(index, P::FilterEnvLfoRate, P::FilterEnvLfoDepth)) applyFilterLfoParams(channel);
  if (inGroup(index, P::FilterEnvAttack, P::FilterEnvHold)) applyFilterEnvelopeParams(channel);
  if (inGroup(index, P::LowpassCutoff, P::HighpassDamping) ||
      inGroup(index, P::DistortionMix, P::DistortionDrive)) {
    applyFilterParams(channel);
  }
  if (index == static_cast<int>(P::ReverbSend)) reverbSend[channel] = unit(value);
  if (inGroup(index, P::ChannelGain, P::ChannelPan)) applyGainPanParams(channel);
  if (inGroup(index, P::DelaySync, P::DelayFeedbackRight)) applyDelayParams(channel);
  if (index == static_cast<int>(P::StepGate)) applyStepGateParams(channel);
}

void Synth::applyOscillatorParams(int channel) {
  const InstrumentParams& p = params[channel];
  Channel& ch = channels[channel];
  ch.waveform = static_cast<Waveform>(p[1]);
  for (int i = 0; i < 4; ++i) ch.harmonicWeights[i] = unit(p[8 + i]);
  // A voice has sixteen oscillators, and a count of 0 would divide by zero in
  // the unison formulas: the count is held to 1..16.
  const int32_t count = std::clamp<int32_t>(p[5], 1, maxUnison);
  for (Voice& voice : ch.voices) {
    voice.unisonCount = count;
    voice.unisonSpread = unit(p[6]);
    for (Oscillator& osc : voice.oscillators) {
      osc.fmRatio = toSingle(p[2] + static_cast<double>(unit(p[3])));
      osc.fmDepth = toSingle(static_cast<double>(power(1.04f, p[4])) - 1);
      osc.noiseOn = p[7] != 0;
    }
  }
}

// Leaves every amplitude envelope Idle at level 0: the channel falls silent.
void Synth::applyAmpEnvelopeParams(int channel) {
  const InstrumentParams& p = params[channel];
  for (Voice& voice : channels[channel].voices) {
    EnvelopeLfo& env = voice.ampEnv;
    env.unipolar = true;
    env.lfoPhase = 0;
    env.lfoIncrement = 0;
    env.level = 0;
    env.rate = 0;
    env.scale = 1;
    env.falling = 0;
    env.delayTime = 1;
    env.attackTime = stageTime(p[12]);
    env.decayTime = stageTime(p[13]);
    env.sustainTime = stageTime(p[14]);
    env.sustainLevel = unit(p[15]);
    env.releaseTime = stageTime(p[16]);
    env.hold = p[17] != 0;
    env.stage = EnvelopeStage::Idle;
  }
}

// Increments in radians per step: p / 127 * 1/15.
void Synth::applyPitchLfoParams(int channel) {
  const InstrumentParams& p = params[channel];
  const float increment = toSingle(static_cast<double>(unit(p[18])) * 0.06666667f);
  for (Voice& voice : channels[channel].voices) voice.setPitchLfo(increment, unit(p[19]));
}

// Rate p21 / 127 * 0.01 per step; amount 1.025^p22 semitones.
void Synth::applyPitchRampParams(int channel) {
  const InstrumentParams& p = params[channel];
  const float rate = toSingle(static_cast<double>(unit(p[21])) * 0.01f);
  for (Voice& voice : channels[channel].voices) {
    voice.setPitchRamp(p[20], rate, power(1.025f, p[22]));
  }
}

void Synth::applyFilterLfoParams(int channel) {
  const InstrumentParams& p = params[channel];
  for (Voice& voice : channels[channel].voices) {
    voice.filterEnv.lfoIncrement = toSingle(static_cast<double>(unit(p[23])) * 0.06666667f);
    voice.filterEnv.lfoDepth = unit(p[24]);
  }
}

void Synth::applyFilterEnvelopeParams(int channel) {
  const InstrumentParams& p = params[channel];
  for (Voice& voice : channels[channel].voices) {
    voice.setFilterEnvelope(p[30] != 0, stageTime(p[25]), stageTime(p[26]), stageTime(p[27]),
                            unit(p[28]), stageTime(p[29]));
  }
}

// Drive (1 - p37 / 127) * 32, mix p36 / 127; low-pass at p31 / 127 * 8,000 + 10
// Hz, high-pass at p33 / 127 * 32,000 + 10 Hz. Any change in the group restarts both filters from
// silence.
void Synth::applyFilterParams(int channel) {
  const InstrumentParams& p = params[channel];
  Channel& ch = channels[channel];
  ch.drive = toSingle((1 - static_cast<double>(unit(p[37]))) * 32);
  ch.distortionMix = unit(p[36]);
  applyChannelFilter(ch.lowPass, toSingle(static_cast<double>(unit(p[31])) * 8000 + 10), p[32]);
  applyChannelFilter(ch.highPass, toSingle(static_cast<double>(unit(p[33])) * 8000 * 4 + 10),
                     p[34]);
}

// Each pan side is one expression rounded once, so the pair adds up to 2.
void Synth::applyGainPanParams(int channel) {
  const InstrumentParams& p = params[channel];
  Channel& ch = channels[channel];
  ch.gain = toSingle(static_cast<double>(power(1.03f, p[38])) - 1);
  ch.panLeft = toSingle(p[39] / 127.0 * 2);
  ch.panRight = toSingle((127 - p[39]) / 127.0 * 2);
}

// Positions and buffer contents stay.
void Synth::applyDelayParams(int channel) {
  const InstrumentParams& p = params[channel];
  Channel& ch = channels[channel];
  ch.delayLeft.feedback = unit(p[42]);
  ch.delayRight.feedback = unit(p[44]);
  ch.delayLeft.length = echoLength(p[40] != 0, p[41]);
  ch.delayRight.length = echoLength(p[40] != 0, p[43]);
}

// Step k takes bit 31 - k of the pattern, or every step on when p45 is 0.
void Synth::applyStepGateParams(int channel) {
  const uint32_t mask = params[channel][45] != 0 ? gatePattern : 0xFFFFFFFFu;
  for (Voice& voice : channels[channel].voices) {
    for (int k = 0; k < gateSteps; ++k) voice.stepGate[k] = (mask >> (31 - k)) & 1u ? 1.0f : 0.0f;
  }
}

}  // namespace tickwave::reference
