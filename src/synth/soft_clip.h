// A channel's gain and soft clip, one sample at a time: the signal the channel filters take.
#pragma once

namespace tickwave {

// Full-scale level of the soft clipper's input, in engine units: the clipper
// takes drive * s / clipScale and gives back q * clipScale.
inline constexpr float clipScale = 0.00025f;
inline constexpr float clipCeiling = 2.0f / 3.0f;

// Odd soft clip running continuously from -2/3 to 2/3: c - c^3 / 3 inside
// (-1, 1), the single-precision 2/3 beyond.
float softClip(float c);

// One sample of the voice sum through gain, clipper and mix, flushed:
//   s = gain * sum, c = drive * s / clipScale, x = s + softClip(c) * clipScale * mix,
// each stored in single precision.
float shapeSample(float gain, float drive, float mix, float sum);

}  // namespace tickwave
