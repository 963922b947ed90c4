// The formulas that turn an instrument parameter byte into the engine's working
// value. The settings both engines apply (instrument_settings.cpp) and the table
// of parameter meanings (params/param_meaning.cpp) both use these, so what a
// value text says is what the engine does.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/engine_limits.h"
#include "core/numbers.h"

namespace tickwave {

// p / 127 rounded to single, before any further factor or term. It is formed
// by one single-precision division of exact operands, which rounds p / 127 once:
// the same single as p / 127.0 in double rounded to single, for every byte (the
// binary digits of p / 127 repeat every 7 places, so no quotient lies close
// enough to a halfway point for the two roundings to differ; a test checks all
// 256). The single division leaves no double-to-single-to-double round trip for
// a vectorising compiler to drop: GCC 12 dropped one in this function's callers
// when it vectorised them under the sanitizers.
inline float unitOf(uint8_t p) {
  return static_cast<float>(p) / 127.0f;
}

// base^p with the single-precision base, in double, rounded to single.
inline float powerOf(float base, uint8_t p) {
  return toSingle(std::pow(static_cast<double>(base), p));
}

// Envelope stage times in ticks: 1.1^p, 1 to 180,664.
inline float stageTicks(uint8_t p) {
  return powerOf(1.1f, p);
}

// The FM modulator's frequency over the note's: coarse + fine / 127.
inline float fmRatioOf(uint8_t coarse, uint8_t fine) {
  return toSingle(coarse + static_cast<double>(unitOf(fine)));
}

// The FM index: 1.04^p − 1.
inline float fmDepthOf(uint8_t p) {
  return toSingle(static_cast<double>(powerOf(1.04f, p)) - 1);
}

// A vibrato or filter LFO's increment in radians per tick: up to 1/15.
inline float lfoIncrementOf(uint8_t p) {
  return toSingle(static_cast<double>(unitOf(p)) * 0.06666667f);
}

// The pitch ramp's level moves this far towards ±1 every tick.
inline float pitchRampRateOf(uint8_t p) {
  return toSingle(static_cast<double>(unitOf(p)) * 0.01f);
}

// The pitch ramp's full travel in semitones: 1.025^p.
inline float pitchRampAmountOf(uint8_t p) {
  return powerOf(1.025f, p);
}

// The channel low-pass's cut-off in Hz: p/127 × 8,000 + 10.
inline float lowpassHzOf(uint8_t p) {
  return toSingle(unitOf(p) * cutoffHzPerUnit + cutoffFloorHz);
}

// The channel high-pass's cut-off in Hz: p/127 × 32,000 + 10.
inline float highpassHzOf(uint8_t p) {
  return toSingle(unitOf(p) * cutoffHzPerUnit * 4 + cutoffFloorHz);
}

// A channel filter's damping r: p/127 × 1.35 + 0.1 (smaller is sharper).
inline float dampingOf(uint8_t p) {
  return toSingle(static_cast<double>(unitOf(p)) * 1.35f + 0.1f);
}

// The distortion's drive: (1 − p/127) × 32, so lower bytes drive harder.
inline float driveOf(uint8_t p) {
  return toSingle((1 - static_cast<double>(unitOf(p))) * 32);
}

// The channel's gain factor: 1.03^p − 1.
inline float channelGainOf(uint8_t p) {
  return toSingle(static_cast<double>(powerOf(1.03f, p)) - 1);
}

// The pan's two side gains, each one expression rounded once, so they add up to 2.
inline float panLeftOf(uint8_t p) {
  return toSingle(p / 127.0 * 2);
}
inline float panRightOf(uint8_t p) {
  return toSingle((127 - p) / 127.0 * 2);
}

// The echo length a byte asks for, in samples: steps of the gate (the single
// 2583.98, truncated to whole samples) with sync, else thousands of samples.
inline int32_t echoSamplesAskedOf(bool sync, uint8_t p) {
  return static_cast<int32_t>(sync ? p * static_cast<double>(samplesPerStep) : p * 1000.0);
}

// The echo's length in samples: as asked, held to the echo's five-second buffer.
inline int32_t echoLengthOf(bool sync, uint8_t p) {
  return std::min(echoSamplesAskedOf(sync, p), echoCapacity);
}

}  // namespace tickwave
