// What a channel's 46 parameter bytes mean as working values, group by group:
// computed here once, from the formulas of param_mapping.h, and copied by each
// engine (the fast one and the reference) into its own channel and voices.
#pragma once

#include <array>
#include <cstdint>

#include "core/engine_limits.h"
#include "core/wavetable_layout.h"
#include "song/param_id.h"

namespace tickwave {

// The groups of a block. A byte's change re-applies its whole group, so the
// group's other bytes take effect again with it (and the channel filters
// restart from silence on any change in theirs).
enum class ParamGroup : uint8_t {
  None,  // the reserved byte 0, and indices past the block
  Oscillators,
  AmpEnvelope,
  PitchLfo,
  PitchRamp,
  FilterLfo,
  FilterEnvelope,
  Filters,  // the two channel filters and the distortion
  ReverbSend,
  GainPan,
  Echo,
  StepGate,
};

ParamGroup paramGroupOf(int index);

struct OscillatorSettings {
  Waveform waveform = Waveform::Sine;
  float harmonicWeights[4] = {};  // 0 to 1
  int32_t unisonCount = 1;        // 1 to 16
  float unisonSpread = 0;         // semitones
  float fmRatio = 0;              // modulator frequency / carrier frequency
  float fmDepth = 0;              // FM index; exactly 0 switches FM off
  bool noise = false;
};

// An amplitude or filter envelope; times in ticks (blocks).
struct EnvelopeSettings {
  float attack = 0;
  float decay = 0;
  float sustainTime = 0;
  float sustainLevel = 0;  // 0 to 1
  float release = 0;
  bool hold = false;  // sustain until the note-off
};

// A vibrato or filter-envelope LFO.
struct LfoSettings {
  float increment = 0;  // radians per tick
  float depth = 0;      // semitones (vibrato) or envelope units (filter)
};

struct PitchRampSettings {
  int32_t falling = 0;  // the falling byte as it is: nonzero falls
  float rate = 0;       // level per tick, towards ±1
  float amount = 0;     // semitones at full travel
};

struct ChannelFilterSettings {
  float hz = 0;
  float damping = 0;  // r: smaller gives a sharper resonance
};

struct FilterSettings {
  float drive = 0;          // gain into the soft clipper, 0 to 32
  float distortionMix = 0;  // weight of the clipped signal, 0 to 1
  ChannelFilterSettings lowPass;
  ChannelFilterSettings highPass;
};

struct GainPanSettings {
  float gain = 0;
  float panLeft = 0;  // the two sides add up to 2
  float panRight = 0;
};

// Left, right.
struct EchoSettings {
  float feedback[2] = {};
  int32_t length[2] = {};  // samples, at most echoCapacity
};

OscillatorSettings oscillatorSettings(const InstrumentParams& p);
EnvelopeSettings ampEnvelopeSettings(const InstrumentParams& p);
EnvelopeSettings filterEnvelopeSettings(const InstrumentParams& p);
LfoSettings pitchLfoSettings(const InstrumentParams& p);
LfoSettings filterLfoSettings(const InstrumentParams& p);
PitchRampSettings pitchRampSettings(const InstrumentParams& p);
FilterSettings filterSettings(const InstrumentParams& p);
float reverbSendOf(const InstrumentParams& p);
GainPanSettings gainPanSettings(const InstrumentParams& p);
EchoSettings echoSettings(const InstrumentParams& p);
// Each step's gain (1 or 0): step k follows bit 31 − k of the pattern
// 0xEBAEABAA, or every step is 1 when the step-gate byte is 0.
std::array<float, gateSteps> stepGateSettings(const InstrumentParams& p);

}  // namespace tickwave
