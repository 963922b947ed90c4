/*
 * Scans twice, once for the peak over the candidate starts and once for the last rising crossing,
 * and falls back to the newest width frames.
 */
#include "plugin/scope_trace.h"

#include <algorithm>
#include <cmath>

namespace tickwave {

ScopeTrace scopeTrace(std::span<const float> frames, size_t width) {
  const size_t lastStart = frames.size() - width;
  float peak = 0;
  for (size_t i = 0; i <= lastStart; ++i) peak = std::max(peak, std::fabs(frames[i]));
  const float hysteresis = peak / 8;
  ScopeTrace trace{lastStart, false};
  bool armed = false;
  for (size_t i = 0; i <= lastStart; ++i) {
    if (frames[i] <= -hysteresis) {
      armed = true;
    } else if (armed && frames[i] > 0) {
      // Later crossings overwrite earlier ones.
      trace = {i, true};
      armed = false;
    }
  }
  return trace;
}

}  // namespace tickwave
