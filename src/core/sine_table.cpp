// The FM modulator's sine table, built once for every engine in the process.
#include "core/sine_table.h"

#include <cmath>

#include "core/numbers.h"

namespace tickwave {

// Entry i = sin(2 (i / 655,360) pi), one period and one entry more.
const float* sharedSineTable() {
  // Built once and only read afterwards, so every engine may share it. It is
  // never freed: the player's streaming thread renders until the process ends,
  // and a table freed by the exit-time destructors could still be read by it.
  static const float* const table = [] {
    float* t = new float[sinePeriod + 1];
    for (int32_t i = 0; i <= sinePeriod; ++i) {
      t[i] = toSingle(std::sin(2 * (static_cast<double>(i) / sinePeriod) * pi));
    }
    return t;
  }();
  return table;
}

}  // namespace tickwave
