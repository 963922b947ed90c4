// A channel's share of the mix, one sample at a time: into master, and times its send into the
// reverb bus.
#pragma once

#include "core/flush_denormal.h"
#include "core/numbers.h"

namespace tickwave::reference {

// One sample v of a channel's block (flushed first) added to master, and
// send * v added to the reverb bus, in single precision.
inline void mixSample(float v, float send, float& bus, float& master) {
  const float flushed = flushDenormal(v);
  bus = toSingle(static_cast<double>(send) * flushed + bus);
  master = master + flushed;
}

}  // namespace tickwave::reference
