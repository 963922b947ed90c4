// 2^x in two paths (Ziv's strategy). The fast one, in double-double: 2^x =
// 2^k 2^(j/64) e^(u ln 2) with a table of 2^(j/64) and |u| <= 1/128. The
// accurate one, where the fast result could round either way: 2^x = 2^k
// e^(f ln 2) with k the whole number nearest x and |f| <= 1/2, the
// exponential's Taylor series in 128-bit arithmetic, relative error below
// 2^-122 (f ln 2 within 2^-126, each term within 2 n 2^-127, and the terms fall
// at least 2.8 times from the second on).
#include "maths/cr_exp2.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "maths/exact_sums.h"
#include "maths/exp2_table.h"
#include "maths/wide_float.h"

namespace tickwave {

namespace {

// ln 2 * 2^128, truncated.
constexpr uint64_t ln2High = 0xb17217f7d1cf79ab;
constexpr uint64_t ln2Low = 0xc9e3b39803f2f6af;

// e^t for |t| <= 0.35.
maths::WideFloat wideExp(maths::WideFloat t) {
  maths::WideFloat sum = maths::wideOf(1.0);
  maths::WideFloat term = sum;
  for (uint64_t n = 1;; ++n) {
    term = maths::dividedBy(term * t, n);
    if (term.significand == 0 || term.exponent < -130) return sum;
    sum = sum + term;
  }
}

// ln 2 = ln2Head + ln2Tail within 2^-110.
constexpr double ln2Head = 0x1.62e42fefa39efp-1;
constexpr double ln2Tail = 0x1.abc9e3b39803fp-56;

// Relative error bound of the fast result, with room to spare: the series'
// rounding 2^-69 and truncation 2^-75, the low-order sums 2^-66, the table
// 2^-105.
constexpr double fastError = 0x1p-62;

// The fast path covers |x| <= 1000: no overflow or underflow on the way.
constexpr double fastLimit = 1000;

// 2^k for k from -1022 to 1023.
double powerOfTwo(int64_t k) {
  return std::bit_cast<double>(static_cast<uint64_t>(k + 1023) << 52);
}

struct Rounded {
  bool certain;
  double value;
};

Rounded fastExp2(double x) {
  const auto n = static_cast<int64_t>(x * maths::exp2TableSteps + (x < 0 ? -0.5 : 0.5));
  // u = x - n/64 exactly: n/64 lies on the grid of x's last place (|x| < 2^47)
  // and |u| <= 1/128 <= |x| unless n is 0, when u is x.
  const double u = x - static_cast<double>(n) / maths::exp2TableSteps;
  const int64_t k = n >= 0 ? n / maths::exp2TableSteps : -((-n + 63) / maths::exp2TableSteps);
  const auto j = static_cast<std::size_t>(n - k * maths::exp2TableSteps);
  // t = u ln 2 as a pair; e^t - 1 = t + t^2/2 + ... to t^7 (next term 2^-75).
  const maths::DoubleDouble t0 = maths::twoProduct(u, ln2Head);
  const double th = t0.high;
  const double tl = t0.low + u * ln2Tail;
  const double series =
      th * th *
      (0.5 + th * (1.0 / 6 + th * (1.0 / 24 + th * (1.0 / 120 + th * (1.0 / 720 + th / 5040)))));
  const double expLow = tl + th * tl + series;  // e^t - 1 = th + expLow
  const maths::DoubleDouble& entry = maths::exp2Table()[j];
  const maths::DoubleDouble a = maths::twoProduct(entry.high, th);
  const maths::DoubleDouble s = maths::twoSum(entry.high, a.high);
  const double low = s.low + a.low + entry.high * expLow + entry.low + entry.low * th;
  const double err = fastError * s.high;
  const double left = s.high + (low - err);
  const double right = s.high + (low + err);
  // Scaling by 2^k is exact in the fast path's range, so it keeps the decision.
  return {left == right, left * powerOfTwo(k)};
}

}  // namespace

maths::WideFloat maths::wideExp2(double x) {
  const auto k = static_cast<int64_t>(x < 0 ? x - 0.5 : x + 0.5);
  // Exact: below 1 in size x - k is a Sterbenz difference or x itself; above,
  // both lie on the grid of x's last place.
  const double f = x - static_cast<double>(k);
  const WideFloat t = wideOf(f) * wideFromWords(ln2High, ln2Low, -1);
  return scaled(wideExp(t), static_cast<int32_t>(k));
}

double crExp2(double x) {
  if (x != x) return x;
  if (x >= 1024) return 0x1p1023 * 2;  // overflow: infinity
  if (x < -1075) return 0;             // below half the smallest subnormal
  if (x <= fastLimit && x >= -fastLimit) {
    const Rounded fast = fastExp2(x);
    if (fast.certain) return fast.value;
  }
  return maths::nearestDouble(maths::wideExp2(x));
}

}  // namespace tickwave
