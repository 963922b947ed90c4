// The editor's oscilloscope: which frames of the output its window shows. The window starts at
// a rising zero crossing, so that a steady note draws the same trace from one picture to the
// next instead of running across the screen.
#pragma once

#include <cstddef>
#include <span>

namespace tickwave {

// A trace: the window is frames[start] … frames[start + width − 1]; triggered tells whether it
// starts at a rising crossing or, finding none, simply shows the newest frames.
struct ScopeTrace {
  size_t start;
  bool triggered;
};

// The newest window that starts at a rising crossing: the latest crossing at or before
// frames.size() − width. A rising crossing is the first frame above 0 after the signal was at
// or below −h, h = peak / 8 of the frames searched: ripples around 0 smaller than that (a saw's
// ringing, a little noise) do not trigger again within one period. Without a crossing (silence,
// a constant) the window is the newest width frames. width ≤ frames.size().
ScopeTrace scopeTrace(std::span<const float> frames, size_t width);

}  // namespace tickwave
