// The engine's maths against MPFR: every argument of the finite domains (the FM
// sine table, the parameter curves), a share of the basic shapes' arguments,
// random float arguments of the LFO, the filters and the note frequencies, the
// hard cases the by-hand check found, and the special values. The by-hand check
// (scripts/check-maths.sh) runs 10^8 arguments per function.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "maths/cr_exp2.h"
#include "maths/cr_pow.h"
#include "maths/cr_sin.h"
#include "maths/cr_tan.h"
#include "maths/engine_arguments.h"
#include "maths/mpfr_reference.h"
#include "maths/wide_float.h"
#include "synth/sine_table.h"

namespace tickwave::testing {
namespace {

// Same double, bit for bit (every NaN counts as one).
bool same(double a, double b) {
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b) || (a != a && b != b);
}

// Counts the arguments where got differs from want, and reports the first few.
class Mismatches {
 public:
  void check(const char* what, double x, double got, double want) {
    if (same(got, want)) return;
    if (++count_ <= 5)
      ADD_FAILURE() << what << "(" << std::hexfloat << x << ") = " << got << ", MPFR " << want;
  }
  void checkPow(double base, int n) {
    const double got = crPow(base, n);
    const double want = mpfrPow(base, n);
    if (same(got, want)) return;
    if (++count_ <= 5)
      ADD_FAILURE() << "crPow(" << std::hexfloat << base << ", " << n << ") = " << got << ", MPFR "
                    << want;
  }
  int count() const { return count_; }

 private:
  int count_ = 0;
};

TEST(CorrectRounding, SineOfEveryFmTableAngle) {
  Mismatches m;
  for (int32_t i = 0; i <= sinePeriod; ++i) {
    const double x = sineTableAngle(i);
    m.check("crSin", x, crSin(x), mpfrSin(x));
  }
  EXPECT_EQ(m.count(), 0);
}

TEST(CorrectRounding, PowOfEveryParameterCurveByte) {
  Mismatches m;
  for (const float base : curveBases) {
    for (int p = 0; p < 256; ++p) m.checkPow(base, p);
  }
  EXPECT_EQ(m.count(), 0);
}

// Every 97th of the 41 million (the by-hand check runs them all).
TEST(CorrectRounding, SineOfBasicShapeAngles) {
  Mismatches m;
  int64_t index = 0;
  forEachBasicShapeAngle([&](double x) {
    if (index++ % 97 == 0) m.check("crSin", x, crSin(x), mpfrSin(x));
  });
  EXPECT_EQ(m.count(), 0);
}

TEST(CorrectRounding, RandomFloatArgumentsOfEachDomain) {
  struct RandomDomain {
    const char* name;
    int draws;
    double (*argument)(uint64_t);
    double (*function)(double);
    double (*reference)(double);
  };
  const RandomDomain domains[] = {
      {"LFO crSin", 1'500'000, lfoArgument, crSin, mpfrSin},
      {"filter crTan", 500'000, filterArgument, crTan, mpfrTan},
      {"note crExp2", 1'000'000, noteArgument, crExp2, mpfrExp2},
  };
  std::mt19937_64 random(20'261'214);
  for (const RandomDomain& d : domains) {
    Mismatches m;
    for (int i = 0; i < d.draws; ++i) {
      const double x = d.argument(random());
      m.check(d.name, x, d.function(x), d.reference(x));
    }
    EXPECT_EQ(m.count(), 0) << d.name;
  }
}

// The arguments of each domain whose value lies closest to a midpoint between
// two doubles, found by scripts/check-maths.sh.
TEST(CorrectRounding, HardCases) {
  struct Case {
    const char* name;
    double x;
    double (*function)(double);
    double (*reference)(double);
  };
  const Case cases[] = {
#include "maths/hard_cases.inc"
  };
  struct PowCase {
    double base;
    int n;
  };
  // Cubes of bases of few bits that fall exactly on a midpoint: ties to even.
  const PowCase powCases[] = {
#include "maths/hard_pow_cases.inc"
  };
  Mismatches m;
  for (const Case& c : cases) m.check(c.name, c.x, c.function(c.x), c.reference(c.x));
  for (const PowCase& c : powCases) m.checkPow(c.base, c.n);
  EXPECT_EQ(m.count(), 0);
}

TEST(CorrectRounding, SpecialValues) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  const double values[] = {0.0,
                           -0.0,
                           0x1p-1074,
                           -0x1p-1074,
                           0x1p-1022,
                           0x1p-27,
                           0x1p-26,
                           -0x1p-26,
                           0x1.fffffffffffffp-27,
                           1.0,
                           -1.0,
                           1e22,
                           -1e300,
                           0x1.fffffffffffffp1023,
                           inf,
                           -inf,
                           nan,
                           0x1p24,
                           -1074.5,
                           -1075.0,
                           -1074.0,
                           1023.9999999999999,
                           1024.0,
                           -1022.5};
  Mismatches m;
  for (const double x : values) {
    m.check("crSin", x, crSin(x), mpfrSin(x));
    m.check("crSinAccurate", x, crSinAccurate(x), mpfrSin(x));
    m.check("crTan", x, crTan(x), mpfrTan(x));
    m.check("crExp2", x, crExp2(x), mpfrExp2(x));
    for (const int n : {-3, -1, 0, 1, 2, 3, 255}) m.checkPow(x, n);
  }
  EXPECT_EQ(m.count(), 0);
}

// Each fast path's result where its rounding test passes, its accurate path's
// where it does not: equal to the plain form (the 128-bit value rounded once)
// everywhere, beyond the fast paths' reach (2^24 for sin and tan, 1,000 for
// exp2) too.
TEST(FastPaths, EqualThePlainForms) {
  std::mt19937_64 random(7);
  Mismatches m;
  for (int i = 0; i < 200'000; ++i) {
    const double x = std::ldexp(static_cast<double>(random() >> 11), -53 + i % 80 - 50);
    for (const double a : {x, -x}) {
      m.check("crSin", a, crSin(a), crSinAccurate(a));
      if (x >= 0x1p-27) m.check("crTan", a, crTan(a), maths::nearestDouble(maths::wideTan(a)));
      if (x <= 1'100) m.check("crExp2", a, crExp2(a), maths::nearestDouble(maths::wideExp2(a)));
    }
  }
  EXPECT_EQ(m.count(), 0);
}

}  // namespace
}  // namespace tickwave::testing
