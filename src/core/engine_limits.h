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
// Steps of a voice's step gate, each samplesPerStep samples long.
inline constexpr int gateSteps = 32;
// Voice rows of a block's batches: every voice of every channel.
inline constexpr int maxVoiceRows = channelCount * voiceCount;

// Five seconds at 44,100 Hz: the longest echo a channel can ask for.
inline constexpr int32_t echoCapacity = 220'500;

// A channel renders while its activity countdown is 0 or more. Each quiet block
// (its last filtered sample within +-quietLevel) takes 8 from it, so the 5,513th
// quiet block (about 8 s) after the last loud one leaves it below 0 and the
// channel dormant until its next note, which sets it to activityReset again.
inline constexpr int32_t activityReset = 44'100;
// 10 output steps at the converter's scale of 10,000,000, in engine units.
inline constexpr float quietLevel = 1e-6f;

// A feedback byte above 127 gives a gain above 1, and such an echo grows without
// end. Its line is held to +-1e30 engine units (10^36 times full scale), so a
// runaway echo stays at full scale instead of overflowing to infinity and then
// poisoning the mix with NaN. No echo with a gain of 1 or less gets near it; a
// NaN passes through.
inline constexpr float echoLimit = 1e30f;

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
