// The credits marquee: a 60-character window onto the credits line, swinging in the title bar.
#include "app/marquee.h"

#include <cmath>

namespace tickwave {

void Marquee::step(uint32_t tickCount) {
  lastStepTime = stepTime(tickCount);
  ++marqueeStep;
  // Swings between 1 and 21 around 11, one full swing in 2π / 0.1 ≈ 62.8 steps.
  const double offset = std::sin(static_cast<double>(marqueeStep) * 0.1) * 10.0 + 11.0;
  for (int i = 0; i < marqueeLength; ++i) {
    const int k = static_cast<int>(offset + i) % creditsShown;
    const unsigned char c = credits_[k];
    titleText[i] = c == 0 ? ' ' : static_cast<char>(c);
  }
  titleText[marqueeLength] = 0;
}

}  // namespace tickwave
