// The instrument parameter block's mapping onto the engine's working values.
#include <algorithm>
#include <cmath>

#include "synth/numbers.h"
#include "synth/param_mapping.h"
#include "synth/synth.h"

namespace tickwave {

namespace {

// The step gate's on/off pattern, step 0 in bit 31.
constexpr uint32_t gatePattern = 0xEBAEABAAu;

// Both channel filters are set up through here by applyFilterParams; the damping byte goes through
// dampingOf, and the clear follows the new frequency and damping so no state from the old settings
// is kept.
void applyChannelFilter(Biquad& filter, float frequency, uint8_t dampingByte) {
  filter.setFrequency(frequency);
  filter.damping = dampingOf(dampingByte);
  filter.clear();  // restarts from silence with the new damping
}

}  // namespace

// The value is stored before the group's function runs because each group function reads its whole
// group back from params[channel], so changing one byte re-applies every member of its group; a
// new FmDepth, for example, also rewrites the waveform, harmonic weights, unison and noise. Index
// 0 and any index from paramCount up return without storing anything.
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
    // The reverb send has no group function of its own; the channel mix reads reverbSend directly.
    case ParamId::ReverbSend:
      reverbSend[channel] = unitOf(value);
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
    // The reserved byte is kept in the block but changes nothing else.
    case ParamId::Reserved:
      break;
  }
}

// Builds a block's tables without touching the channel. Each table pointer keeps its offset from
// the start of the channel's tableStorage, re-based onto storage, so storage gets the layout that
// loadInstrument copies back into tableStorage. For example, a table 1000 floats into tableStorage
// is written 1000 floats into storage.
void Synth::buildTablesInto(int channel, const InstrumentParams& block, float* storage) const {
  const Channel& ch = channels[channel];
  float* tables[tableCount];
  for (int k = 0; k < tableCount; ++k)
    tables[k] = storage + (ch.tables[k] - ch.tableStorage.data());
  float weights[4];
  // Bytes 1 and 8 to 11 give the waveform and the harmonic weights, the same bytes
  // applyOscillatorParams reads, so the tables match the block once it is loaded.
  for (int i = 0; i < 4; ++i) weights[i] = unitOf(block[8 + i]);
  buildWavetables(tables, ch.tableLengths, static_cast<Waveform>(block[1]), weights);
}

// Copying the block first also stores byte 0, which setParameter never writes. It also lets every
// group function read the new block from its first call; the loop then runs each group's function
// once per member of that group.
void Synth::loadInstrument(int channel, const InstrumentParams& block, const float* builtTables) {
  params[channel] = block;
  for (int index = 0; index < paramCount; ++index) {
    setParameter(channel, index, params[channel][index]);
  }
  std::copy(builtTables, builtTables + wavetableStorage, channels[channel].tableStorage.begin());
}

void Synth::applyOscillatorParams(int channel) {
  const InstrumentParams& p = params[channel];
  Channel& ch = channels[channel];
  ch.waveform = static_cast<Waveform>(p[1]);
  for (int i = 0; i < 4; ++i) ch.harmonicWeights[i] = unitOf(p[8 + i]);
  // A voice has sixteen oscillators, and a count of 0 would divide by zero in
  // the unison formulas: the count is held to 1..16.
  const int32_t count = std::clamp<int32_t>(p[5], 1, maxUnison);
  // The FM ratio combines the coarse and fine bytes; the ratio and depth are computed once and
  // given to every oscillator of every voice.
  const float fmRatio = fmRatioOf(p[2], p[3]);
  const float fmDepth = fmDepthOf(p[4]);
  for (Voice& voice : ch.voices) {
    voice.unisonCount = count;
    voice.unisonSpread = unitOf(p[6]);
    for (Oscillator& osc : voice.oscillators) {
      osc.fmRatio = fmRatio;
      osc.fmDepth = fmDepth;
      // Any nonzero noise byte switches noise on.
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
    // The amplitude envelope gets no LFO motion: its LFO phase and increment are zeroed on every
    // change in this group.
    env.lfoPhase = 0;
    env.lfoIncrement = 0;
    env.level = 0;
    env.rate = 0;
    env.scale = 1;
    env.falling = 0;
    env.delayTime = 1;
    // Bytes 12 to 17 in order: attack, decay, sustain time, sustain level, release and hold; any
    // nonzero hold byte sets hold.
    env.attackTime = stageTicks(p[12]);
    env.decayTime = stageTicks(p[13]);
    env.sustainTime = stageTicks(p[14]);
    env.sustainLevel = unitOf(p[15]);
    env.releaseTime = stageTicks(p[16]);
    env.hold = p[17] != 0;
    env.stage = EnvelopeStage::Idle;
  }
}

void Synth::applyPitchLfoParams(int channel) {
  const InstrumentParams& p = params[channel];
  // The rate byte 18 is mapped once for all voices; the depth byte 19 goes through unitOf.
  const float increment = lfoIncrementOf(p[18]);
  for (Voice& voice : channels[channel].voices) voice.setPitchLfo(increment, unitOf(p[19]));
}

void Synth::applyPitchRampParams(int channel) {
  const InstrumentParams& p = params[channel];
  const float rate = pitchRampRateOf(p[21]);
  const float amount = pitchRampAmountOf(p[22]);  // semitones
  // The falling byte 20 is passed as it is, not reduced to true or false as the hold bytes are.
  for (Voice& voice : channels[channel].voices) voice.setPitchRamp(p[20], rate, amount);
}

void Synth::applyFilterLfoParams(int channel) {
  const InstrumentParams& p = params[channel];
  const float increment = lfoIncrementOf(p[23]);
  // Only the LFO fields of each filter envelope change; unlike the amplitude group, this function
  // does not reset the envelope's stage.
  for (Voice& voice : channels[channel].voices) {
    voice.filterEnv.lfoIncrement = increment;
    voice.filterEnv.lfoDepth = unitOf(p[24]);
  }
}

void Synth::applyFilterEnvelopeParams(int channel) {
  const InstrumentParams& p = params[channel];
  for (Voice& voice : channels[channel].voices) {
    // Bytes 25 to 30 follow the amplitude group's order, each 13 further on (attack 25 against 12,
    // hold 30 against 17), but the hold flag is passed first.
    voice.setFilterEnvelope(p[30] != 0, stageTicks(p[25]), stageTicks(p[26]), stageTicks(p[27]),
                            unitOf(p[28]), stageTicks(p[29]));
  }
}

// Any change in this group, the distortion included, restarts both filters.
void Synth::applyFilterParams(int channel) {
  const InstrumentParams& p = params[channel];
  Channel& ch = channels[channel];
  ch.drive = driveOf(p[37]);
  ch.distortionMix = unitOf(p[36]);
  // The lowpass filter takes bytes 31 and 32, the highpass filter bytes 33 and 34.
  applyChannelFilter(ch.lowPassFilter, lowpassHzOf(p[31]), p[32]);
  applyChannelFilter(ch.highPassFilter, highpassHzOf(p[33]), p[34]);
}

void Synth::applyGainPanParams(int channel) {
  const InstrumentParams& p = params[channel];
  Channel& ch = channels[channel];
  ch.gain = channelGainOf(p[38]);
  // One pan byte gives the factors for both sides.
  ch.panLeft = panLeftOf(p[39]);
  ch.panRight = panRightOf(p[39]);
}

void Synth::applyDelayParams(int channel) {
  const InstrumentParams& p = params[channel];
  Channel& ch = channels[channel];
  ch.delayLeft.feedback = unitOf(p[42]);
  ch.delayRight.feedback = unitOf(p[44]);
  // Both sides share the sync byte 40; each side has its own time byte (41 left, 43 right) and
  // feedback byte (42 left, 44 right).
  ch.delayLeft.setLength(echoLengthOf(p[40] != 0, p[41]));
  ch.delayRight.setLength(echoLengthOf(p[40] != 0, p[43]));
}

void Synth::applyStepGateParams(int channel) {
  // A zero byte 45 opens every step, because all 32 bits are set; any other value uses
  // gatePattern. Step k reads bit 31 - k, so step 1 reads bit 30.
  const uint32_t mask = params[channel][45] != 0 ? gatePattern : 0xFFFFFFFFu;
  for (Voice& voice : channels[channel].voices) {
    for (int k = 0; k < gateSteps; ++k) {
      voice.stepGate[k] = (mask >> (31 - k)) & 1u ? 1.0f : 0.0f;
    }
  }
}

}  // namespace tickwave
