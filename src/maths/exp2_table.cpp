// The fast 2^x's table, computed by the 128-bit series.
#include "maths/exp2_table.h"

#include <cstddef>

#include "maths/cr_exp2.h"
#include "maths/wide_float.h"

namespace tickwave::maths {

const std::array<DoubleDouble, exp2TableSteps>& exp2Table() {
  static const std::array<DoubleDouble, exp2TableSteps> table = [] {
    std::array<DoubleDouble, exp2TableSteps> t{};
    for (int j = 0; j < exp2TableSteps; ++j) {
      const WideFloat w = wideExp2(static_cast<double>(j) / exp2TableSteps);  // exact argument
      const double high = nearestDouble(w);
      t[static_cast<std::size_t>(j)] = {high, nearestDouble(w - wideOf(high))};
    }
    return t;
  }();
  return table;
}

}  // namespace tickwave::maths
