// A channel's echo, one side, over a block: the fast form of reference::echoStep.
#pragma once

#include "fast/echo.h"

namespace tickwave {

// Exactly as 64 calls of the plain reference::echoStep(line, pan, y[i]) with
// out[i] their results (y is 0 throughout when null): out[n] = pan * y[n] +
// d[n], and the line takes (toSingle(pan * y[n]) + d[n]) * feedback, clamped
// and flushed, where d[n] is what it wrote a length ago. quietWrites counts the
// zeros written in a row. A silent line without feedback only moves its
// position, and a line at least a block long runs eight samples at a time
// between its wraps.
void echoBlock(EchoLine& line, float pan, const float* y, float* out);

}  // namespace tickwave
