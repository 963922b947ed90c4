// Circular delay unit: the channel echo, the reverb's damped combs and allpasses.
#include "reference/delay_line.h"

#include "core/flush_denormal.h"
#include "core/numbers.h"

namespace tickwave::reference {

void DelayLine::advance() {
  ++position;
  if (position >= length) position = 0;
}

// Returns the sample read; the line takes the damped read fed back onto the input.
float DelayLine::combStep(float in) {
  const float out = buffer[position];
  filterStore = flushDenormal(
      toSingle(static_cast<double>(filterStore) * dampOld + static_cast<double>(out) * dampNew));
  buffer[position] = flushDenormal(toSingle(static_cast<double>(filterStore) * feedback + in));
  advance();
  return out;
}

float DelayLine::allpassStep(float in) {
  const float a = flushDenormal(in);
  const float r = buffer[position];
  const float result = r - a;
  buffer[position] = flushDenormal(toSingle(a + static_cast<double>(r) * feedback));
  advance();
  return result;
}

}  // namespace tickwave::reference
