// A group of a channel's parameter bytes applied to an engine's channel: the one
// statement of which working value each setting becomes, for the fast engine
// (src/fast) and the reference (src/reference) alike. Each engine's Channel,
// Voice, Oscillator, EnvelopeLfo, Biquad and echo line have the fields and
// setters named here.
#pragma once

#include <algorithm>

#include "core/instrument_settings.h"

namespace tickwave {

namespace detail {

// Resets the envelope to Idle at level 0 with the new times: the voice falls
// silent from the next block.
template <class Envelope>
void resetAmpEnvelope(Envelope& env, const EnvelopeSettings& s) {
  env.unipolar = true;
  env.lfoPhase = 0;
  env.lfoIncrement = 0;
  env.level = 0;
  env.rate = 0;
  env.scale = 1;
  env.falling = 0;
  env.delayTime = 1;
  env.attackTime = s.attack;
  env.decayTime = s.decay;
  env.sustainTime = s.sustainTime;
  env.sustainLevel = s.sustainLevel;
  env.releaseTime = s.release;
  env.hold = s.hold;
  env.stage = decltype(env.stage)::Idle;
}

// Retunes the filter, then restarts it from silence (the clearing recomputes the
// coefficients with the new damping).
template <class Filter>
void restartChannelFilter(Filter& filter, const ChannelFilterSettings& s) {
  filter.setFrequency(s.hz);
  filter.damping = s.damping;
  filter.clear();
}

template <class Channel>
void applyOscillators(Channel& ch, const OscillatorSettings& s) {
  ch.waveform = s.waveform;
  std::copy(std::begin(s.harmonicWeights), std::end(s.harmonicWeights), ch.harmonicWeights);
  for (auto& voice : ch.voices) {
    voice.unisonCount = s.unisonCount;
    voice.unisonSpread = s.unisonSpread;
    for (auto& osc : voice.oscillators) {
      osc.fmRatio = s.fmRatio;
      osc.fmDepth = s.fmDepth;
      osc.noiseOn = s.noise;
    }
  }
}

}  // namespace detail

// Applies the group's settings, computed from the channel's block p, to the
// channel (and, for the send, to reverbSend). The wavetables are not rebuilt:
// a change of waveform or harmonics reaches them at the next load.
template <class Channel>
void applyParamGroup(ParamGroup group, const InstrumentParams& p, Channel& ch, float& reverbSend) {
  switch (group) {
    case ParamGroup::Oscillators:
      detail::applyOscillators(ch, oscillatorSettings(p));
      break;
    case ParamGroup::AmpEnvelope: {
      const EnvelopeSettings s = ampEnvelopeSettings(p);
      for (auto& voice : ch.voices) detail::resetAmpEnvelope(voice.ampEnv, s);
      break;
    }
    case ParamGroup::PitchLfo: {
      const LfoSettings s = pitchLfoSettings(p);
      for (auto& voice : ch.voices) voice.setPitchLfo(s.increment, s.depth);
      break;
    }
    case ParamGroup::PitchRamp: {
      const PitchRampSettings s = pitchRampSettings(p);
      for (auto& voice : ch.voices) voice.setPitchRamp(s.falling, s.rate, s.amount);
      break;
    }
    case ParamGroup::FilterLfo: {
      const LfoSettings s = filterLfoSettings(p);
      for (auto& voice : ch.voices) {
        voice.filterEnv.lfoIncrement = s.increment;
        voice.filterEnv.lfoDepth = s.depth;
      }
      break;
    }
    case ParamGroup::FilterEnvelope: {
      const EnvelopeSettings s = filterEnvelopeSettings(p);
      for (auto& voice : ch.voices) {
        voice.setFilterEnvelope(s.hold, s.attack, s.decay, s.sustainTime, s.sustainLevel,
                                s.release);
      }
      break;
    }
    case ParamGroup::Filters: {  // any change here, the distortion's too, restarts both filters
      const FilterSettings s = filterSettings(p);
      ch.drive = s.drive;
      ch.distortionMix = s.distortionMix;
      detail::restartChannelFilter(ch.lowPassFilter, s.lowPass);
      detail::restartChannelFilter(ch.highPassFilter, s.highPass);
      break;
    }
    case ParamGroup::ReverbSend:
      reverbSend = reverbSendOf(p);
      break;
    case ParamGroup::GainPan: {
      const GainPanSettings s = gainPanSettings(p);
      ch.gain = s.gain;
      ch.panLeft = s.panLeft;
      ch.panRight = s.panRight;
      break;
    }
    case ParamGroup::Echo: {  // positions and buffer contents stay
      const EchoSettings s = echoSettings(p);
      ch.delayLeft.feedback = s.feedback[0];
      ch.delayRight.feedback = s.feedback[1];
      ch.delayLeft.setLength(s.length[0]);
      ch.delayRight.setLength(s.length[1]);
      break;
    }
    case ParamGroup::StepGate: {
      const auto gains = stepGateSettings(p);
      for (auto& voice : ch.voices) std::copy(gains.begin(), gains.end(), voice.stepGate.begin());
      break;
    }
    case ParamGroup::None:
      break;
  }
}

}  // namespace tickwave
