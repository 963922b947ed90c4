// The basic-shape table the intro computes at start-up holds the bits of the table the build
// generates for the engine.
#include "intro/basic_shapes_at_startup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/basic_shapes.h"

namespace tickwave {

// The generated table, as tickwave_generate_basic_shapes wrote it, compiled here under another
// name: this program's basicShapes is the intro's.
extern const float generatedBasicShapes[shapeKinds][shapeHarmonics][wavetableStorage];

namespace {

TEST(IntroBasicShapes, StartUpTableIsTheGeneratedTable) {
  intro::computeBasicShapesAtStartup();
  for (int kind = 0; kind < shapeKinds; ++kind) {
    for (int h = 0; h < shapeHarmonics; ++h) {
      EXPECT_EQ(std::memcmp(basicShapes[kind][h], generatedBasicShapes[kind][h],
                            sizeof basicShapes[kind][h]),
                0)
          << "kind " << kind << " harmonic " << h + 1;
    }
  }
}

}  // namespace
}  // namespace tickwave
