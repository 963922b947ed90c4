// The engine's arguments to sin, tan, exp2 and pow, formed by its own formulas.
#include "maths/engine_arguments.h"

#include <bit>
#include <memory>

#include "maths/cr_sin.h"
#include "core/basic_shape_formula.h"
#include "core/engine_block.h"
#include "core/engine_limits.h"
#include "core/note_frequency.h"
#include "core/numbers.h"

namespace tickwave::testing {

namespace {

// A float between two non-negative floats: by bit pattern when random's top bit
// is set, else by value.
float floatBetween(uint64_t random, float low, float high) {
  if ((random >> 63) != 0) {
    const auto lowBits = std::bit_cast<uint32_t>(low);
    const auto highBits = std::bit_cast<uint32_t>(high);
    return std::bit_cast<float>(lowBits + static_cast<uint32_t>(random % (highBits - lowBits + 1)));
  }
  const double unit = static_cast<double>(random & ((uint64_t{1} << 53) - 1)) * 0x1p-53;
  return static_cast<float>(low + unit * (static_cast<double>(high) - low));
}

}  // namespace

double lfoArgument(uint64_t random) {
  const bool byBits = (random >> 63) != 0;
  return floatBetween(random, 0x1p-26f, byBits ? 0x1p24f : 0x1p21f);
}

double filterArgument(uint64_t random) {
  const float hz = floatBetween(random, 0x1p-13f, static_cast<float>(designFrequencyLimit));
  return static_cast<double>(pi) * static_cast<double>(hz) / sampleRate;
}

double noteArgument(uint64_t random) {
  const float magnitude = floatBetween(random >> 1 | (random & (uint64_t{1} << 63)), 0.0f, 512.0f);
  const float pitch = (random & 1) != 0 ? magnitude : -magnitude / 2;  // -256 to 512
  return (pitch + noteOffset) / 12;
}

void forEachBasicShapeAngle(const std::function<void(double)>& visit) {
  auto shapes = std::make_unique<float[][shapeHarmonics][wavetableStorage]>(shapeKinds);
  computeBasicShapes(shapes.get(), [&visit](double x) {
    visit(x);
    return crSin(x);
  });
}

}  // namespace tickwave::testing
