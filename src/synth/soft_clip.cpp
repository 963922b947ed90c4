// A channel's gain and soft clip, one sample at a time.
#include "synth/soft_clip.h"

#include "synth/flush_denormal.h"
#include "synth/numbers.h"

namespace tickwave {

float softClip(float c) {
  if (c >= 1) return clipCeiling;
  if (c <= -1) return -clipCeiling;
  return toSingle(c - static_cast<double>(c) * c * c / 3);
}

float shapeSample(float gain, float drive, float mix, float sum) {
  const float s = toSingle(static_cast<double>(gain) * sum);
  const float c = toSingle(static_cast<double>(drive) * s / clipScale);
  // The dry signal at full level, the clipped one brought back to input scale.
  return flushDenormal(toSingle(s + static_cast<double>(softClip(c)) * clipScale * mix));
}

}  // namespace tickwave
