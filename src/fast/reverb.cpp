// Mono reverberator: eight damped feedback combs in parallel, four allpasses in series.
#include "fast/reverb.h"

#include "core/reverb_tuning.h"

namespace tickwave {

void Reverb::tune() {
  tuneReverb(*this);
}

}  // namespace tickwave
