// The soft clipper's scale and ceiling, shared by the channel and its block form.
#pragma once

namespace tickwave {

// Full-scale level of the soft clipper's input, in engine units: the clipper
// takes drive * s / clipScale and gives back q * clipScale.
inline constexpr float clipScale = 0.00025f;
// The clipper's output beyond +-1: 2/3 in single precision. Inside, c - c^3 / 3.
inline constexpr float clipCeiling = 2.0f / 3.0f;

}  // namespace tickwave
