// The instrument parameter blocks applied to the plain engine's channels, group
// by group (apply_param_group.h, shared with the fast engine).
#include "core/apply_param_group.h"
#include "reference/synth.h"

namespace tickwave::reference {

void Synth::setParameter(int channel, int index, uint8_t value) {
  if (index < 1 || index >= paramCount) return;
  params[channel][index] = value;
  applyParamGroup(paramGroupOf(index), params[channel], channels[channel], reverbSend[channel]);
}

}  // namespace tickwave::reference
