// The level report of a render in the page, by the measures of `tickwave render`.
#include "web/web_levels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "tools/loudness.h"
#include "tools/true_peak.h"

namespace tickwave {

namespace {

// Full scale for the dB figures: a sample of magnitude 32,768 is 0 dBFS, so the int16 extremes sit
// at or just under 0 dB.
constexpr double fullScale = 32'768;
constexpr int32_t chunkFrames = 4'096;

// std::to_string would print an infinity as "inf", so infinities are spelled out here; log10 of a
// silent render's zero peak or mean square gives -Infinity.
std::string number(double value) {
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  return std::to_string(value);
}

}  // namespace

std::string webLevelReport(WebPlayer& player, int64_t frames) {
  Loudness loudness;
  TruePeak truePeak;
  std::vector<int16_t> samples(2 * chunkFrames);
  int64_t sumOfSquares = 0;  // exact: a square is at most 2^30, so 2^33 of them fit
  int32_t peak = 0;
  int64_t clipped = 0;
  for (int64_t done = 0; done < frames; done += chunkFrames) {
    // The last chunk takes what is left: 10,000 frames render as 4,096, 4,096 and 1,808.
    const auto n = static_cast<int32_t>(std::min<int64_t>(chunkFrames, frames - done));
    player.renderS16(samples.data(), n);
    loudness.add(samples.data(), n);
    truePeak.add(samples.data(), n);
    for (int32_t i = 0; i < 2 * n; ++i) {
      const int32_t s = samples[i];
      peak = std::max(peak, std::abs(s));
      sumOfSquares += s * s;
      // Counts samples, not frames: a frame clipped on both sides adds 2.
      clipped += s == INT16_MAX || s == INT16_MIN;
    }
  }
  // The mean is over both sides' samples, hence 2 * frames; max(1, frames) keeps a zero-frame
  // report from dividing by zero, giving a mean square of 0 and an rms of -Infinity.
  const double meanSquare = static_cast<double>(sumOfSquares) /
                            static_cast<double>(2 * std::max<int64_t>(1, frames)) /
                            (fullScale * fullScale);
  return number(20 * std::log10(peak / fullScale)) + " " +
         number(20 * std::log10(truePeak.peak() / fullScale)) + " " +
         number(loudness.integratedLufs()) + " " + number(10 * std::log10(meanSquare)) + " " +
         std::to_string(clipped);
}

}  // namespace tickwave
