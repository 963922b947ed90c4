// The band-limited basic shapes every wavetable is a weighted sum of.
#pragma once

#include "core/wavetable_layout.h"

namespace tickwave {

inline constexpr int shapeKinds = 3;  // Sine, Saw, Pulse
inline constexpr int shapeHarmonics = 4;

// basicShapes[kind][h - 1] holds, laid out like a channel's table storage (table
// k at offset 4 * (L(0) + ... + L(k - 1))), the shape of that kind at harmonic h
// for every sample of every table, already held to +-4. They depend on nothing
// but the kind, the harmonic and the table, so they are computed once, when the
// program is built.
extern const float basicShapes[shapeKinds][shapeHarmonics][wavetableStorage];

}  // namespace tickwave
