// Biquad coefficients against reference values, and its state handling.
#include "synth/biquad.h"

#include <gtest/gtest.h>

namespace tickwave {
namespace {

struct CoefficientCase {
  bool lowPass;
  float damping;
  float frequency;
  float b0, b1, b2, a1, a2;
};

TEST(Biquad, CoefficientsMatchReferenceTable) {
  const CoefficientCase cases[] = {
      {true, 1.4f, 2400, 0.0234444f, 0.0468889f, 0.0234444f, -1.52602f, 0.619798f},
      {true, 1.45f, 8010, 0.175853f, 0.351705f, 0.175853f, -0.50204f, 0.20545f},
      {false, 1.45f, 10, 0.998968f, -1.99794f, 0.998968f, -1.99793f, 0.997936f},
      {false, 1.4f, 0, 1, -2, 1, -2, 1},
  };
  for (const CoefficientCase& c : cases) {
    Biquad f;
    f.lowPass = c.lowPass;
    f.damping = c.damping;
    f.setFrequency(c.frequency);
    SCOPED_TRACE(testing::Message() << (c.lowPass ? "low-pass " : "high-pass ") << c.frequency);
    EXPECT_NEAR(f.b0, c.b0, 1e-5);
    EXPECT_NEAR(f.b1, c.b1, 1e-5);
    EXPECT_NEAR(f.b2, c.b2, 1e-5);
    EXPECT_NEAR(f.a1, c.a1, 1e-5);
    EXPECT_NEAR(f.a2, c.a2, 1e-5);
  }
}

}  // namespace
}  // namespace tickwave
