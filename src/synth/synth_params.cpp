// The instrument parameter block's mapping onto the engine's working values.
#include <algorithm>
#include <cmath>

#include "synth/numbers.h"
#include "synth/synth.h"

namespace tickwave {

namespace {

// The echo's buffer holds five seconds; longer settings are held to it.
constexpr int32_t maxEchoLength = echoCapacity;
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

// Envelope stage times in steps: 1.1^p, 1 to 180,664.
float stageTime(uint8_t p) {
  return power(1.1f, p);
}

int32_t echoLength(bool sync, uint8_t p) {
  // With sync the unit is one step of the gate, truncated to whole samples.
  const double samples = sync ? p * 2583.97998046875 : p * 1000.0;
  return std::min(static_cast<int32_t>(samples), maxEchoLength);
}

void applyChannelFilter(Biquad& filter, float frequency, uint8_t dampingByte) {
  filter.setFrequency(frequency);
  filter.damping = toSingle(static_cast<double>(unit(dampingByte)) * 1.35f + 0.1f);
  filter.clear();  // restarts from silence with the new damping
}

}  // namespace

void Synth::setParameter(int channel, int index, uint8_t value) {
  if (index < 1 || index >= paramCount) return;
  params[channel][index] = value;
  switch (static_cast<ParamId>(index)) {
    case ParamId::Waveform:
    case ParamId::FmRatioCoarse:
    case ParamId::FmRatioFine:
    case ParamId::FmDepth:
    case ParamId::UnisonCount:
    case ParamId::UnisonSpread:
    case ParamId::Noise:
    case ParamId::Harmonic1:
    case ParamId::Harmonic2:
    case ParamId::Harmonic3:
    case ParamId::Harmonic4:
      applyOscillatorParams(channel);
      break;
    case ParamId::AmpEnvAttack:
    case ParamId::AmpEnvDecay:
    case ParamId::AmpEnvSustainTime:
    case ParamId::AmpEnvSustainLevel:
    case ParamId::AmpEnvRelease:
    case ParamId::AmpEnvHold:
      applyAmpEnvelopeParams(channel);
      break;
    case ParamId::PitchLfoRate:
    case ParamId::PitchLfoDepth:
      applyPitchLfoParams(channel);
      break;
    case ParamId::PitchRampFalling:
    case ParamId::PitchRampRate:
    case ParamId::PitchRampAmount:
      applyPitchRampParams(channel);
      break;
    case ParamId::FilterEnvLfoRate:
    case ParamId::FilterEnvLfoDepth:
      applyFilterLfoParams(channel);
      break;
    case ParamId::FilterEnvAttack:
    case ParamId::FilterEnvDecay:
    case ParamId::FilterEnvSustainTime:
    case ParamId::FilterEnvSustainLevel:
    case ParamId::FilterEnvRelease:
    case ParamId::FilterEnvHold:
      applyFilterEnvelopeParams(channel);
      break;
    case ParamId::LowpassCutoff:
    case ParamId::LowpassDamping:
    case ParamId::HighpassCutoff:
    case ParamId::HighpassDamping:
    case ParamId::DistortionMix:
    case ParamId::DistortionDrive:
      applyFilterParams(channel);
      break;
    case ParamId::ReverbSend:
      reverbSend[channel] = unit(value);
      break;
    case ParamId::ChannelGain:
    case ParamId::ChannelPan:
      applyGainPanParams(channel);
      break;
    case ParamId::DelaySync:
    case ParamId::DelayTimeLeft:
    case ParamId::DelayFeedbackLeft:
    case ParamId::DelayTimeRight:
    case ParamId::DelayFeedbackRight:
      applyDelayParams(channel);
      break;
    case ParamId::StepGate:
      applyStepGateParams(channel);
      break;
    case ParamId::Reserved:
      break;
  }
}

void Synth::buildTablesInto(int channel, const InstrumentParams& block, float* storage) const {
  const Channel& ch = channels[channel];
  float* tables[tableCount];
  for (int k = 0; k < tableCount; ++k)
    tables[k] = storage + (ch.tables[k] - ch.tableStorage.data());
  float weights[4];
  for (int i = 0; i < 4; ++i) weights[i] = unit(block[8 + i]);
  buildWavetables(tables, ch.tableLengths, static_cast<Waveform>(block[1]), weights);
}

void Synth::applyAllParams(int channel, const float* builtTables) {
  for (int index = 0; index < paramCount; ++index) {
    setParameter(channel, index, params[channel][index]);
  }
  std::copy(builtTables, builtTables + wavetableStorage, channels[channel].tableStorage.begin());
}

void Synth::applyOscillatorParams(int channel) {
  const InstrumentParams& p = params[channel];
  Channel& ch = channels[channel];
  ch.waveform = static_cast<Waveform>(p[1]);
  for (int i = 0; i < 4; ++i) ch.harmonicWeights[i] = unit(p[8 + i]);
  // A voice has sixteen oscillators, and a count of 0 would divide by zero in
  // the unison formulas: the count is held to 1..16.
  const int32_t count = std::clamp<int32_t>(p[5], 1, maxUnison);
  const float fmRatio = toSingle(p[2] + static_cast<double>(unit(p[3])));
  const float fmDepth = toSingle(static_cast<double>(power(1.04f, p[4])) - 1);
  for (Voice& voice : ch.voices) {
    voice.unisonCount = count;
    voice.unisonSpread = unit(p[6]);
    for (Oscillator& osc : voice.oscillators) {
      osc.fmRatio = fmRatio;
      osc.fmDepth = fmDepth;
      osc.noiseOn = p[7] != 0;
    }
  }
}

// Leaves every voice's amplitude envelope Idle, which silences the channel from
// the next block; the note map stays as it is.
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

// Increments in radians per step: up to 1/15 (about 7.3 Hz).
void Synth::applyPitchLfoParams(int channel) {
  const InstrumentParams& p = params[channel];
  const float increment = toSingle(static_cast<double>(unit(p[18])) * 0.06666667f);
  for (Voice& voice : channels[channel].voices) voice.setPitchLfo(increment, unit(p[19]));
}

void Synth::applyPitchRampParams(int channel) {
  const InstrumentParams& p = params[channel];
  const float rate = toSingle(static_cast<double>(unit(p[21])) * 0.01f);
  const float amount = power(1.025f, p[22]);  // semitones
  for (Voice& voice : channels[channel].voices) voice.setPitchRamp(p[20], rate, amount);
}

void Synth::applyFilterLfoParams(int channel) {
  const InstrumentParams& p = params[channel];
  const float increment = toSingle(static_cast<double>(unit(p[23])) * 0.06666667f);
  for (Voice& voice : channels[channel].voices) {
    voice.filterEnv.lfoIncrement = increment;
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

// Any change in this group, the distortion included, restarts both filters.
void Synth::applyFilterParams(int channel) {
  const InstrumentParams& p = params[channel];
  Channel& ch = channels[channel];
  ch.drive = toSingle((1 - static_cast<double>(unit(p[37]))) * 32);
  ch.distortionMix = unit(p[36]);
  applyChannelFilter(ch.lowPassFilter, toSingle(unit(p[31]) * cutoffHzPerUnit + cutoffFloorHz),
                     p[32]);
  applyChannelFilter(ch.highPassFilter, toSingle(unit(p[33]) * cutoffHzPerUnit * 4 + cutoffFloorHz),
                     p[34]);
}

void Synth::applyGainPanParams(int channel) {
  const InstrumentParams& p = params[channel];
  Channel& ch = channels[channel];
  ch.gain = toSingle(static_cast<double>(power(1.03f, p[38])) - 1);
  // Each side is one expression rounded once, so the pair always adds up to 2.
  ch.panLeft = toSingle(p[39] / 127.0 * 2);
  ch.panRight = toSingle((127 - p[39]) / 127.0 * 2);
}

void Synth::applyDelayParams(int channel) {
  const InstrumentParams& p = params[channel];
  Channel& ch = channels[channel];
  ch.delayLeft.feedback = unit(p[42]);
  ch.delayRight.feedback = unit(p[44]);
  ch.delayLeft.setLength(echoLength(p[40] != 0, p[41]));
  ch.delayRight.setLength(echoLength(p[40] != 0, p[43]));
}

void Synth::applyStepGateParams(int channel) {
  const uint32_t mask = params[channel][45] != 0 ? gatePattern : 0xFFFFFFFFu;
  for (Voice& voice : channels[channel].voices) {
    for (int k = 0; k < gateSteps; ++k) {
      voice.stepGate[k] = (mask >> (31 - k)) & 1u ? 1.0f : 0.0f;
    }
  }
}

}  // namespace tickwave
