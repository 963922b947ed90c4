// Small songs that each exercise one area of the engine, for the golden renders.
#include "support/fixture_songs.h"

namespace tickwave::testing {

namespace {

using P = ParamId;

// Sine voices with short envelopes, overlapping notes and a ninth note that
// takes over voice 0.
FixtureSong envelopesAndStealing() {
  SongBuilder s;
  s.set(0, P::AmpEnvAttack, 20)
      .set(0, P::AmpEnvDecay, 30)
      .set(0, P::AmpEnvSustainLevel, 80)
      .set(0, P::AmpEnvRelease, 35)
      .set(0, P::AmpEnvHold, 1)
      .set(0, P::ChannelGain, 40);
  for (int i = 0; i < 9; ++i) s.note(0, static_cast<uint8_t>(30 + 3 * i), 40 * i, 900 + 10 * i);
  s.note(0, 30, 1'000, 1'400);  // the same note again while its old voice releases
  s.set(1, P::AmpEnvHold, 0)
      .set(1, P::AmpEnvSustainTime, 20)
      .set(1, P::Harmonic2, 60)
      .set(1, P::Harmonic3, 30)
      .set(1, P::ChannelPan, 20);
  s.note(1, 45, 100, 2'000);
  return {"envelopes-and-stealing", 2.5, s};
}

// Saw with harmonics, five unison oscillators, vibrato and a rising pitch sweep.
FixtureSong sawUnisonVibrato() {
  SongBuilder s;
  s.set(0, P::Waveform, 1)
      .set(0, P::Harmonic2, 40)
      .set(0, P::UnisonCount, 5)
      .set(0, P::UnisonSpread, 30)
      .set(0, P::PitchLfoRate, 60)
      .set(0, P::PitchLfoDepth, 20)
      .set(0, P::AmpEnvAttack, 25)
      .set(0, P::LowpassCutoff, 70)
      .set(0, P::LowpassDamping, 30);
  s.note(0, 33, 0, 600).note(0, 40, 300, 1'200).note(0, 45, 600, 1'300);
  s.set(1, P::Waveform, 1)
      .set(1, P::PitchRampRate, 90)
      .set(1, P::PitchRampAmount, 60)
      .set(1, P::ChannelPan, 110);
  s.note(1, 21, 200, 1'500);
  return {"saw-unison-vibrato", 2.5, s};
}

// Pulse with frequency modulation, a resonant filter envelope and a running
// filter LFO switched on by an event.
FixtureSong pulseFmFilter() {
  SongBuilder s;
  s.set(0, P::Waveform, 2)
      .set(0, P::Harmonic1, 100)
      .set(0, P::Harmonic3, 50)
      .set(0, P::FmRatioCoarse, 2)
      .set(0, P::FmRatioFine, 30)
      .set(0, P::FmDepth, 60)
      .set(0, P::FilterEnvAttack, 10)
      .set(0, P::FilterEnvDecay, 40)
      .set(0, P::FilterEnvSustainLevel, 30)
      .set(0, P::FilterEnvLfoDepth, 40)
      .set(0, P::LowpassDamping, 5)
      .set(0, P::ChannelGain, 28);
  s.change(0, P::FilterEnvLfoRate, 90, 400);
  s.note(0, 28, 0, 700).note(0, 35, 500, 1'500);
  s.set(1, P::FmRatioCoarse, 0)
      .set(1, P::FmRatioFine, 64)
      .set(1, P::FmDepth, 90)
      .set(1, P::UnisonCount, 3)
      .set(1, P::UnisonSpread, 10);
  s.note(1, 52, 250, 1'400);
  return {"pulse-fm-filter", 2.5, s};
}

// Drums from the synthesizer: a kick from a falling pitch ramp, a noise snare
// and high-passed noise hats on the step gate.
FixtureSong noiseDrums() {
  SongBuilder s;
  s.set(0, P::PitchRampFalling, 1)
      .set(0, P::PitchRampRate, 127)
      .set(0, P::PitchRampAmount, 100)
      .set(0, P::AmpEnvAttack, 0)
      .set(0, P::AmpEnvHold, 0)
      .set(0, P::AmpEnvSustainTime, 30)
      .set(0, P::AmpEnvDecay, 20)
      .set(0, P::ChannelGain, 45);
  s.set(1, P::Waveform, 3)
      .set(1, P::Noise, 1)
      .set(1, P::AmpEnvAttack, 0)
      .set(1, P::AmpEnvHold, 0)
      .set(1, P::AmpEnvDecay, 25)
      .set(1, P::AmpEnvSustainLevel, 30)
      .set(1, P::AmpEnvSustainTime, 20)
      .set(1, P::LowpassCutoff, 90);
  s.set(2, P::Waveform, 3)
      .set(2, P::Noise, 1)
      .set(2, P::UnisonCount, 2)
      .set(2, P::AmpEnvAttack, 0)
      .set(2, P::StepGate, 1)
      .set(2, P::HighpassCutoff, 40)
      .set(2, P::ChannelPan, 90);
  for (int beat = 0; beat < 8; ++beat) {
    const int tick = beat * 160;
    s.note(0, 30, tick, tick + 60);
    if (beat % 2) s.note(1, 60, tick, tick + 40);
  }
  s.note(2, 70, 0, 1'300);
  return {"noise-drums", 2.5, s};
}

// Distortion, both filters, a synced echo with feedback, the reverb send, and
// parameter changes during notes (cut-off sweep, an amplitude-envelope change
// that silences the channel, a dormant channel woken again).
FixtureSong effectsAndAutomation() {
  SongBuilder s;
  s.set(0, P::Waveform, 1)
      .set(0, P::DistortionMix, 100)
      .set(0, P::DistortionDrive, 60)
      .set(0, P::HighpassCutoff, 3)
      .set(0, P::HighpassDamping, 40)
      .set(0, P::DelayTimeLeft, 3)
      .set(0, P::DelayFeedbackLeft, 80)
      .set(0, P::DelayTimeRight, 5)
      .set(0, P::DelayFeedbackRight, 70)
      .set(0, P::ReverbSend, 90)
      .set(0, P::AmpEnvHold, 0)
      .set(0, P::AmpEnvSustainTime, 40);
  s.note(0, 40, 0, 200).note(0, 47, 220, 400);
  for (int i = 0; i < 16; ++i) {
    s.change(0, P::LowpassCutoff, static_cast<uint8_t>(20 + 6 * i), 30 * i);
  }
  s.set(1, P::AmpEnvAttack, 30)
      .set(1, P::ReverbSend, 127)
      .set(1, P::DelaySync, 0)
      .set(1, P::DelayTimeLeft, 4)
      .set(1, P::DelayFeedbackLeft, 100);
  s.note(1, 50, 50, 1'000);
  s.change(1, P::AmpEnvRelease, 40, 500);  // silences the sounding note
  s.note(1, 54, 700, 1'100);
  s.noteOff(1, 50, 900);  // a late note-off for the silenced note's voice
  return {"effects-and-automation", 3.0, s};
}

// Bytes outside the design range: unison counts 0 and 255, a high-pass above
// half the sample rate, echo lengths past the line's capacity, pan 200.
FixtureSong outOfRangeBytes() {
  SongBuilder s;
  s.set(0, P::UnisonCount, 0)
      .set(0, P::UnisonSpread, 200)
      .set(0, P::ChannelPan, 200)
      .set(0, P::HighpassCutoff, 255)
      .set(0, P::AmpEnvAttack, 10);
  s.note(0, 45, 0, 500);
  s.set(1, P::UnisonCount, 255)
      .set(1, P::DelayTimeLeft, 255)
      .set(1, P::DelayFeedbackLeft, 127)
      .set(1, P::DelayTimeRight, 90)
      .set(1, P::AmpEnvSustainLevel, 200)
      .set(1, P::Noise, 3);
  s.note(1, 255, 0, 300).note(1, 60, 100, 600);
  s.change(1, P::PitchLfoDepth, 255, 150).change(1, P::FilterEnvLfoRate, 255, 160);
  return {"out-of-range-bytes", 2.0, s};
}

}  // namespace

FixtureSong heaviestLoad() {
  SongBuilder s;
  for (int c = 0; c < 16; ++c) {
    s.set(c, P::Waveform, static_cast<uint8_t>(1 + c % 2))
        .set(c, P::UnisonCount, 16)
        .set(c, P::UnisonSpread, 20)
        .set(c, P::FmRatioCoarse, 2)
        .set(c, P::FmRatioFine, 17)
        .set(c, P::FmDepth, 40)
        .set(c, P::Noise, 1)
        .set(c, P::PitchLfoRate, 30)
        .set(c, P::PitchLfoDepth, 10)
        .set(c, P::AmpEnvAttack, 20)
        .set(c, P::ChannelGain, 5)
        .set(c, P::ReverbSend, 30)
        .set(c, P::DelayTimeLeft, 2)
        .set(c, P::DelayFeedbackLeft, 40);
    for (int v = 0; v < 8; ++v) {
      s.note(c, static_cast<uint8_t>(20 + 3 * c + 5 * v), v * 3, 100'000);
    }
  }
  return {"heaviest-load", 1.5, s};
}

std::vector<FixtureSong> fixtureSongs() {
  return {envelopesAndStealing(), sawUnisonVibrato(),     pulseFmFilter(),
          noiseDrums(),           effectsAndAutomation(), outOfRangeBytes()};
}

}  // namespace tickwave::testing
