// The fast sine's table, computed by the 128-bit series.
#include "maths/sine_table.h"

#include "maths/wide_sine.h"

namespace tickwave::maths {

namespace {

// The nearest double and the nearest double to what is left.
DoubleDouble doubleDoubleOf(WideFloat w) {
  const double high = nearestDouble(w);
  return {high, nearestDouble(w - wideOf(high))};
}

}  // namespace

const std::array<SineTableEntry, sineTableSize>& sineTable() {
  static const std::array<SineTableEntry, sineTableSize> table = [] {
    std::array<SineTableEntry, sineTableSize> t{};
    for (int i = 0; i < sineTableSize; ++i) {
      const WideFloat a = wideOf(static_cast<double>(i) / sineTableSteps);  // exact
      t[static_cast<std::size_t>(i)] = {doubleDoubleOf(wideSineOfReduced(a)),
                                        doubleDoubleOf(wideCosineOfReduced(a))};
    }
    return t;
  }();
  return table;
}

}  // namespace tickwave::maths
