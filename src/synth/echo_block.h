// A channel's echo, one side, over a block: the fast form of echoStep.
#pragma once

#include "synth/echo.h"

namespace tickwave {

// Exactly as 64 calls of echoStep(line, pan, y[i]) with out[i] their results (y
// is 0 throughout when null), quietWrites included: a silent line without
// feedback only moves its position, and a line at least a block long runs
// eight samples at a time between its wraps.
void echoBlock(EchoLine& line, float pan, const float* y, float* out);

}  // namespace tickwave
