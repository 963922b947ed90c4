// Mono reverberator: eight damped feedback combs in parallel, four allpasses in series.
#pragma once

#include <array>

#include "reference/delay_line.h"

namespace tickwave::reference {

struct Reverb {
  std::array<DelayLine, 4> allpasses;
  std::array<DelayLine, 8> combs;

  Reverb();
  // One frame: the reverberated input.
  float process(float input);
};

}  // namespace tickwave::reference
