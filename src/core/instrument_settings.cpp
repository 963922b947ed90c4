// What a channel's parameter bytes mean as working values, group by group.
#include "core/instrument_settings.h"

#include <algorithm>

#include "core/param_mapping.h"

namespace tickwave {

namespace {

// The step gate's on/off pattern, step 0 in bit 31.
constexpr uint32_t gatePattern = 0xEBAEABAAu;

uint8_t byteOf(const InstrumentParams& p, ParamId id) {
  return p[static_cast<int>(id)];
}

// Both envelopes share this conversion. Each time is 1.1^p ticks, so a byte of 0 still lasts one
// tick. The sustain level is p / 127, and any nonzero hold byte means hold.
EnvelopeSettings envelopeSettings(uint8_t attack, uint8_t decay, uint8_t sustainTime,
                                  uint8_t sustainLevel, uint8_t release, uint8_t hold) {
  return {stageTicks(attack),   stageTicks(decay),   stageTicks(sustainTime),
          unitOf(sustainLevel), stageTicks(release), hold != 0};
}

// The cut-off arrives already in Hz. The damping byte gives r from 0.1 (byte 0) to 1.45 (byte
// 127).
ChannelFilterSettings channelFilter(float hz, uint8_t damping) {
  return {hz, dampingOf(damping)};
}

}  // namespace

// The table is scanned in order, and the first entry whose last byte is at or above index gives
// the group. Each group therefore runs from just after the previous entry's last byte up to its
// own. Filters appears twice because the reverb send byte lies between the high-pass bytes and the
// distortion bytes. A negative index, or one past StepGate, gives None.
ParamGroup paramGroupOf(int index) {
  using P = ParamId;
  // Each group's bytes follow one another; its last byte bounds it.
  constexpr struct {
    P last;
    ParamGroup group;
  } groups[] = {
      {P::Reserved, ParamGroup::None},
      {P::Harmonic4, ParamGroup::Oscillators},
      {P::AmpEnvHold, ParamGroup::AmpEnvelope},
      {P::PitchLfoDepth, ParamGroup::PitchLfo},
      {P::PitchRampAmount, ParamGroup::PitchRamp},
      {P::FilterEnvLfoDepth, ParamGroup::FilterLfo},
      {P::FilterEnvHold, ParamGroup::FilterEnvelope},
      {P::HighpassDamping, ParamGroup::Filters},
      {P::ReverbSend, ParamGroup::ReverbSend},
      {P::DistortionDrive, ParamGroup::Filters},
      {P::ChannelPan, ParamGroup::GainPan},
      {P::DelayFeedbackRight, ParamGroup::Echo},
      {P::StepGate, ParamGroup::StepGate},
  };
  if (index < 0) return ParamGroup::None;
  for (const auto& g : groups) {
    if (index <= static_cast<int>(g.last)) return g.group;
  }
  return ParamGroup::None;
}

OscillatorSettings oscillatorSettings(const InstrumentParams& p) {
  using P = ParamId;
  OscillatorSettings s;
  // The byte is cast without a check. A value above 2 matches no enumerator, and such a waveform
  // builds silent tables.
  s.waveform = static_cast<Waveform>(byteOf(p, P::Waveform));
  for (int i = 0; i < 4; ++i) {
    // The four harmonic bytes are read by offset from Harmonic1, so their ids must follow one
    // another.
    s.harmonicWeights[i] = unitOf(p[static_cast<int>(P::Harmonic1) + i]);
  }
  // A count of 0 would divide by zero in the unison formulas.
  s.unisonCount = std::clamp<int32_t>(byteOf(p, P::UnisonCount), 1, maxUnison);
  s.unisonSpread = unitOf(byteOf(p, P::UnisonSpread));
  // A coarse byte of 2 and a fine byte of 127 give a ratio of exactly 3.
  s.fmRatio = fmRatioOf(byteOf(p, P::FmRatioCoarse), byteOf(p, P::FmRatioFine));
  // A byte of 0 gives 1.04^0 − 1, which is exactly 0 and switches FM off.
  s.fmDepth = fmDepthOf(byteOf(p, P::FmDepth));
  // Any nonzero noise byte turns noise on.
  s.noise = byteOf(p, P::Noise) != 0;
  return s;
}

EnvelopeSettings ampEnvelopeSettings(const InstrumentParams& p) {
  using P = ParamId;
  return envelopeSettings(byteOf(p, P::AmpEnvAttack), byteOf(p, P::AmpEnvDecay),
                          byteOf(p, P::AmpEnvSustainTime), byteOf(p, P::AmpEnvSustainLevel),
                          byteOf(p, P::AmpEnvRelease), byteOf(p, P::AmpEnvHold));
}

EnvelopeSettings filterEnvelopeSettings(const InstrumentParams& p) {
  using P = ParamId;
  return envelopeSettings(byteOf(p, P::FilterEnvAttack), byteOf(p, P::FilterEnvDecay),
                          byteOf(p, P::FilterEnvSustainTime), byteOf(p, P::FilterEnvSustainLevel),
                          byteOf(p, P::FilterEnvRelease), byteOf(p, P::FilterEnvHold));
}

LfoSettings pitchLfoSettings(const InstrumentParams& p) {
  return {lfoIncrementOf(byteOf(p, ParamId::PitchLfoRate)),
          unitOf(byteOf(p, ParamId::PitchLfoDepth))};
}

LfoSettings filterLfoSettings(const InstrumentParams& p) {
  return {lfoIncrementOf(byteOf(p, ParamId::FilterEnvLfoRate)),
          unitOf(byteOf(p, ParamId::FilterEnvLfoDepth))};
}

PitchRampSettings pitchRampSettings(const InstrumentParams& p) {
  // The falling byte is passed on unchanged; the ramp falls when it is nonzero.
  return {byteOf(p, ParamId::PitchRampFalling), pitchRampRateOf(byteOf(p, ParamId::PitchRampRate)),
          pitchRampAmountOf(byteOf(p, ParamId::PitchRampAmount))};
}

FilterSettings filterSettings(const InstrumentParams& p) {
  using P = ParamId;
  // The drive byte is inverted: byte 0 drives at 32 and byte 127 at 0.
  return {driveOf(byteOf(p, P::DistortionDrive)), unitOf(byteOf(p, P::DistortionMix)),
          channelFilter(lowpassHzOf(byteOf(p, P::LowpassCutoff)), byteOf(p, P::LowpassDamping)),
          channelFilter(highpassHzOf(byteOf(p, P::HighpassCutoff)), byteOf(p, P::HighpassDamping))};
}

float reverbSendOf(const InstrumentParams& p) {
  return unitOf(byteOf(p, ParamId::ReverbSend));
}

GainPanSettings gainPanSettings(const InstrumentParams& p) {
  // Both side gains come from this one byte. A byte of 127 gives 2 on the left and 0 on the right;
  // a byte of 64 gives about 1.008 and 0.992.
  const uint8_t pan = byteOf(p, ParamId::ChannelPan);
  return {channelGainOf(byteOf(p, ParamId::ChannelGain)), panLeftOf(pan), panRightOf(pan)};
}

EchoSettings echoSettings(const InstrumentParams& p) {
  using P = ParamId;
  // With sync, a time byte of 100 asks for trunc(100 × 2583.98) = 258,398 samples, which is held
  // to 220,500. Without sync, the same byte gives 100,000 samples.
  const bool sync = byteOf(p, P::DelaySync) != 0;
  return {{unitOf(byteOf(p, P::DelayFeedbackLeft)), unitOf(byteOf(p, P::DelayFeedbackRight))},
          {echoLengthOf(sync, byteOf(p, P::DelayTimeLeft)),
           echoLengthOf(sync, byteOf(p, P::DelayTimeRight))}};
}

std::array<float, gateSteps> stepGateSettings(const InstrumentParams& p) {
  // A step-gate byte of 0 uses an all-ones mask, so every step is open.
  const uint32_t mask = byteOf(p, ParamId::StepGate) != 0 ? gatePattern : 0xFFFFFFFFu;
  std::array<float, gateSteps> gains;
  // The pattern's top hex digit is E (binary 1110), so steps 0 to 2 get a gain of 1 and step 3
  // gets 0.
  for (int k = 0; k < gateSteps; ++k) gains[k] = (mask >> (31 - k)) & 1u ? 1.0f : 0.0f;
  return gains;
}

}  // namespace tickwave
