// Names of the 46 bytes of an instrument parameter block, and the default block.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tickwave {

inline constexpr int paramCount = 46;

// Byte i of an InstrumentParams block is parameter i; design range 0 to 127.
enum class ParamId : uint8_t {
  Reserved = 0,
  Waveform,
  FmRatioCoarse,
  FmRatioFine,
  FmDepth,
  UnisonCount,
  UnisonSpread,
  Noise,
  Harmonic1,
  Harmonic2,
  Harmonic3,
  Harmonic4,
  AmpEnvAttack,
  AmpEnvDecay,
  AmpEnvSustainTime,
  AmpEnvSustainLevel,
  AmpEnvRelease,
  AmpEnvHold,
  PitchLfoRate,
  PitchLfoDepth,
  PitchRampFalling,
  PitchRampRate,
  PitchRampAmount,
  FilterEnvLfoRate,
  FilterEnvLfoDepth,
  FilterEnvAttack,
  FilterEnvDecay,
  FilterEnvSustainTime,
  FilterEnvSustainLevel,
  FilterEnvRelease,
  FilterEnvHold,
  LowpassCutoff,
  LowpassDamping,
  HighpassCutoff,
  HighpassDamping,
  ReverbSend,
  DistortionMix,
  DistortionDrive,
  ChannelGain,
  ChannelPan,
  DelaySync,
  DelayTimeLeft,
  DelayFeedbackLeft,
  DelayTimeRight,
  DelayFeedbackRight,
  StepGate,
};

// Four names a row, in index order.
// clang-format off
inline constexpr std::array<std::string_view, paramCount> paramNames = {
    "Reserved",          "Waveform",           "FmRatioCoarse",        "FmRatioFine",
    "FmDepth",           "UnisonCount",        "UnisonSpread",         "Noise",
    "Harmonic1",         "Harmonic2",          "Harmonic3",            "Harmonic4",
    "AmpEnvAttack",      "AmpEnvDecay",        "AmpEnvSustainTime",    "AmpEnvSustainLevel",
    "AmpEnvRelease",     "AmpEnvHold",         "PitchLfoRate",         "PitchLfoDepth",
    "PitchRampFalling",  "PitchRampRate",      "PitchRampAmount",      "FilterEnvLfoRate",
    "FilterEnvLfoDepth", "FilterEnvAttack",    "FilterEnvDecay",       "FilterEnvSustainTime",
    "FilterEnvSustainLevel", "FilterEnvRelease", "FilterEnvHold",      "LowpassCutoff",
    "LowpassDamping",    "HighpassCutoff",     "HighpassDamping",      "ReverbSend",
    "DistortionMix",     "DistortionDrive",    "ChannelGain",          "ChannelPan",
    "DelaySync",         "DelayTimeLeft",      "DelayFeedbackLeft",    "DelayTimeRight",
    "DelayFeedbackRight", "StepGate",
};
// clang-format on

using InstrumentParams = std::array<uint8_t, paramCount>;

// The block every channel holds after engine construction: a plain sine with a
// held envelope, both channel filters open, no distortion, echo or reverb.
inline constexpr InstrumentParams defaultParams = {
    0, 0, 0,  0,  0,  1,   0,  0, 127, 0,   0, 0,   50, 50, 64,  127, 50, 1, 0, 0, 0, 0, 0,
    0, 0, 50, 50, 64, 127, 50, 1, 127, 127, 0, 127, 0,  0,  127, 33,  63, 1, 0, 0, 0, 0, 0};

}  // namespace tickwave
