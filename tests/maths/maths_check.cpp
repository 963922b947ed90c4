// The by-hand check of the engine's maths against MPFR: COUNT arguments of one
// function's domain (the FM table's and the basic shapes' angles come first for
// sin, every parameter curve first for pow), the number that differ, and the
// arguments whose value lies closest to a midpoint between two doubles, as
// lines for tests/maths/hard_cases.inc.
// Usage: tickwave_maths_check sin|tan|exp2|pow COUNT [SEED]
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "maths/cr_exp2.h"
#include "maths/cr_pow.h"
#include "maths/cr_sin.h"
#include "maths/cr_tan.h"
#include "maths/engine_arguments.h"
#include "maths/mpfr_reference.h"
#include "maths/wide_float.h"
#include "maths/wide_sine.h"
#include "core/sine_table.h"

namespace tickwave::testing {
namespace {

// Distance of a 128-bit value from the nearest midpoint, in units of its last
// place as a double (normal results): 0 to 0.5.
double ulpsFromMidpoint(maths::WideFloat w) {
  const maths::Wide rest = w.significand & ((maths::Wide{1} << 75) - 1);
  const maths::Wide half = maths::Wide{1} << 74;
  const maths::Wide distance = rest > half ? rest - half : half - rest;
  return static_cast<double>(distance) * 0x1p-75;
}

struct HardCase {
  double distance;
  double x;
  int n;  // pow's exponent
};

class Tally {
 public:
  explicit Tally(std::string function) : name(std::move(function)) {}

  // wide: the value before rounding, for the distance to a midpoint.
  template <typename Wide>
  void check(double x, int n, double got, double want, Wide wide) {
    ++count;
    if (std::bit_cast<uint64_t>(got) != std::bit_cast<uint64_t>(want)) {
      if (++differ <= 10)
        std::printf("%s differs at %a (n %d): %a, MPFR %a\n", name.c_str(), x, n, got, want);
    }
    if (count % distanceEvery != 0) return;
    const double d = ulpsFromMidpoint(wide());
    if (hard.size() < keep || d < hard.back().distance) {
      hard.push_back({d, x, n});
      std::sort(hard.begin(), hard.end(),
                [](const HardCase& a, const HardCase& b) { return a.distance < b.distance; });
      if (hard.size() > keep) hard.pop_back();
    }
  }

  int report() const {
    std::printf("%s: %lld arguments, %lld differ from MPFR\n", name.c_str(),
                static_cast<long long>(count), static_cast<long long>(differ));
    for (const HardCase& h : hard) {
      std::printf("hard case %s %a n %d: %.3g ulp from a midpoint\n", name.c_str(), h.x, h.n,
                  h.distance);
    }
    return differ == 0 ? 0 : 1;
  }

  std::vector<HardCase> hard;

 private:
  static constexpr std::size_t keep = 6;
  // The hard-case search takes every 16th argument: the 128-bit value costs
  // more than the check itself.
  static constexpr int64_t distanceEvery = 16;
  std::string name;
  int64_t count = 0;
  int64_t differ = 0;
};

void checkSine(Tally& t, double x) {
  t.check(x, 0, crSin(x), mpfrSin(x), [x] { return maths::wideSine(x); });
}

int run(const std::string& function, int64_t count, uint64_t seed) {
  std::mt19937_64 random(seed);
  Tally t(function);
  int64_t done = 0;
  if (function == "sin") {
    for (int32_t i = 0; i <= sinePeriod; ++i, ++done) checkSine(t, sineTableAngle(i));
    forEachBasicShapeAngle([&](double x) {
      checkSine(t, x);
      ++done;
    });
    for (; done < count; ++done) checkSine(t, lfoArgument(random()));
  } else if (function == "tan") {
    for (; done < count; ++done) {
      const double x = filterArgument(random());
      t.check(x, 0, crTan(x), mpfrTan(x), [x] { return maths::wideTan(x); });
    }
  } else if (function == "exp2") {
    for (; done < count; ++done) {
      const double x = noteArgument(random());
      t.check(x, 0, crExp2(x), mpfrExp2(x), [x] { return maths::wideExp2(x); });
    }
  } else if (function == "pow") {
    // The curves first; then any single-precision base from 1 to 2 to 0..255.
    for (const float base : curveBases) {
      for (int p = 0; p < 256; ++p, ++done)
        t.check(base, p, crPow(base, p), mpfrPow(base, p), [=] { return maths::widePow(base, p); });
    }
    for (; done < count; ++done) {
      const uint64_t r = random();
      const double base = 1 + static_cast<double>(r >> 41) * 0x1p-23;  // single, 1 to 2
      const int p = static_cast<int>(r % 256);
      t.check(base, p, crPow(base, p), mpfrPow(base, p), [=] { return maths::widePow(base, p); });
    }
  } else {
    std::fprintf(stderr, "unknown function %s\n", function.c_str());
    return 2;
  }
  return t.report();
}

}  // namespace
}  // namespace tickwave::testing

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s sin|tan|exp2|pow COUNT [SEED]\n", argv[0]);
    return 2;
  }
  const uint64_t seed = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : 1;
  return tickwave::testing::run(argv[1], std::strtoll(argv[2], nullptr, 10), seed);
}
