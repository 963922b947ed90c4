// A channel's echo, one side, one sample at a time.
#include "synth/echo.h"

#include "synth/flush_denormal.h"
#include "synth/numbers.h"

namespace tickwave {

float echoStep(EchoLine& line, float pan, float y) {
  const float d = line.buffer[line.position];
  const float panned = toSingle(static_cast<double>(pan) * y);
  const double fed = (static_cast<double>(panned) + d) * line.feedback;
  const float written = flushDenormal(toSingle(clampEcho(fed)));
  line.buffer[line.position] = written;
  line.quietWrites = written == 0 ? line.quietWrites + 1 : 0;
  line.advance();
  return toSingle(static_cast<double>(pan) * y + d);
}

}  // namespace tickwave
