// The engine's limits and the filters' design frequency, which songs and parameter texts are
// checked against.
#pragma once

#include <cmath>
#include <cstdint>

namespace tickwave {

// Channels of the engine, voices of a channel, unison oscillators of a voice.
inline constexpr int channelCount = 16;
inline constexpr int voiceCount = 8;
inline constexpr int maxUnison = 16;
// Voice rows of a block's batches: every voice of every channel.
inline constexpr int maxVoiceRows = channelCount * voiceCount;

// Five seconds at 44,100 Hz: the longest echo a channel can ask for.
inline constexpr int32_t echoCapacity = 220'500;

// Waveforms 0 (sine), 1 (saw) and 2 (pulse) have tables; a higher kind's are silent.
inline constexpr int waveformsWithTables = 3;

// Cut-offs set from a unit value (a filter envelope's output, a cut-off byte /
// 127): cutoffHzPerUnit Hz per unit above cutoffFloorHz, computed in double.
inline constexpr double cutoffHzPerUnit = 8'000;
inline constexpr double cutoffFloorHz = 10;
// The bilinear design has sound coefficients only below half the sample rate and
// above 0 Hz. The coefficients are computed from a frequency held to
// designFrequencyLimit (Hz) at the top and to 1 Hz (low-pass) or 0 Hz (high-pass) at the bottom, so
// a negative envelope output or a high-pass byte of 88 and above cannot make the section unstable.
// fmin/fmax also turn a NaN into the bound.
inline constexpr double designFrequencyLimit = 22'000;
inline double designFrequency(float hz, bool lowPass) {
  const double capped = std::fmin(static_cast<double>(hz), designFrequencyLimit);
  return std::fmax(capped, lowPass ? 1.0 : 0.0);
}

}  // namespace tickwave
