// The 128-bit floating-point arithmetic of the accurate paths: exact integer
// operations on the significands, truncated once to 128 bits.
#include "maths/wide_float.h"

#include <bit>

namespace tickwave::maths {

namespace {

constexpr Wide topBit = Wide{1} << 127;

int leadingZeros(Wide w) {
  const auto high = static_cast<uint64_t>(w >> 64);
  if (high != 0) return std::countl_zero(high);
  return 64 + std::countl_zero(static_cast<uint64_t>(w));
}

// Normalises a nonzero significand, moving the exponent with it.
WideFloat normalised(Wide significand, int32_t exponent, bool negative) {
  if (significand == 0) return {};
  const int shift = leadingZeros(significand);
  return {significand << shift, exponent - shift, negative};
}

}  // namespace

WideFloat wideOf(double x) {
  const auto bits = std::bit_cast<uint64_t>(x);
  const bool negative = (bits >> 63) != 0;
  const auto biased = static_cast<int32_t>((bits >> 52) & 0x7ff);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  if (biased == 0) return normalised(Wide{fraction} << 75, -1022, negative);  // zero or subnormal
  return {Wide{fraction | (uint64_t{1} << 52)} << 75, biased - 1023, negative};
}

WideFloat wideFromWords(uint64_t high, uint64_t low, int32_t exponent) {
  return {Wide{high} << 64 | low, exponent, false};
}

WideFloat negated(WideFloat a) {
  a.negative = !a.negative;
  return a;
}

WideFloat operator*(WideFloat a, WideFloat b) {
  if (a.significand == 0 || b.significand == 0) return {};
  // The exact 256-bit product from four 64 x 64-bit products; its top 128 bits kept.
  const auto a1 = static_cast<uint64_t>(a.significand >> 64);
  const auto a0 = static_cast<uint64_t>(a.significand);
  const auto b1 = static_cast<uint64_t>(b.significand >> 64);
  const auto b0 = static_cast<uint64_t>(b.significand);
  const Wide low = Wide{a0} * b0;
  const Wide middle1 = Wide{a1} * b0;
  const Wide middle0 = Wide{a0} * b1;
  const Wide high = Wide{a1} * b1;
  const Wide middle = (low >> 64) + static_cast<uint64_t>(middle1) + static_cast<uint64_t>(middle0);
  const Wide top = high + (middle1 >> 64) + (middle0 >> 64) + (middle >> 64);
  const auto next = static_cast<uint64_t>(middle);  // bits 64..127 of the product
  const int32_t exponent = a.exponent + b.exponent;
  const bool negative = a.negative != b.negative;
  // Both factors lie in [2^127, 2^128): the product in [2^254, 2^256).
  if ((top >> 127) != 0) return {top, exponent + 1, negative};
  return {top << 1 | next >> 63, exponent, negative};
}

WideFloat operator+(WideFloat a, WideFloat b) {
  if (b.significand == 0) return a;
  if (a.significand == 0) return b;
  if (a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand)) {
    const WideFloat larger = b;
    b = a;
    a = larger;
  }
  const int32_t gap = a.exponent - b.exponent;
  // The smaller operand's bits below the larger's last place are dropped.
  const Wide aligned = gap >= 128 ? 0 : b.significand >> gap;
  if (a.negative == b.negative) {
    const Wide sum = a.significand + aligned;
    if (sum < a.significand) return {sum >> 1 | topBit, a.exponent + 1, a.negative};  // carry out
    return {sum, a.exponent, a.negative};
  }
  return normalised(a.significand - aligned, a.exponent, a.negative);
}

WideFloat operator-(WideFloat a, WideFloat b) {
  return a + negated(b);
}

WideFloat dividedBy(WideFloat a, uint64_t d) {
  // Long division by 64-bit digits, three quotient digits: the first two carry
  // the quotient's top bits, the third the bits a normalising shift brings up.
  const auto high = static_cast<uint64_t>(a.significand >> 64);
  const auto low = static_cast<uint64_t>(a.significand);
  const uint64_t q2 = high / d;
  const Wide rest1 = Wide{high % d} << 64 | low;
  const auto q1 = static_cast<uint64_t>(rest1 / d);
  const Wide rest0 = Wide{static_cast<uint64_t>(rest1 % d)} << 64;
  const auto q0 = static_cast<uint64_t>(rest0 / d);
  const Wide quotient = Wide{q2} << 64 | q1;
  const int shift = leadingZeros(quotient);
  if (shift == 0) return {quotient, a.exponent, a.negative};
  return {quotient << shift | Wide{q0} >> (64 - shift), a.exponent - shift, a.negative};
}

WideFloat reciprocal(WideFloat a) {
  const WideFloat one = wideOf(1.0);
  WideFloat y = wideOf(1 / nearestDouble(a));                      // relative error below 2^-52
  for (int step = 0; step < 2; ++step) y = y + y * (one - a * y);  // y (2 - a y): 2^-104, 2^-124
  return y;
}

WideFloat scaled(WideFloat a, int32_t k) {
  if (a.significand != 0) a.exponent += k;
  return a;
}

namespace {

// The significand's bits below the double's last place: 75 for a normal
// result, more below the smallest normal, all 128 below the smallest subnormal.
int droppedBits(WideFloat a) {
  if (a.exponent >= -1022) return 75;
  const int32_t below = -1022 - a.exponent;
  return below >= 53 ? 128 : 75 + below;
}

}  // namespace

double nearestDouble(WideFloat a) {
  const uint64_t sign = a.negative ? uint64_t{1} << 63 : 0;
  if (a.significand == 0) return std::bit_cast<double>(sign);
  if (a.exponent > 1023) return std::bit_cast<double>(sign | 0x7ff0000000000000);
  const int dropped = droppedBits(a);
  uint64_t kept = 0;
  bool up = false;
  if (dropped == 128) {
    up = a.exponent == -1075 && a.significand > topBit;  // above half the smallest subnormal
  } else {
    kept = static_cast<uint64_t>(a.significand >> dropped);
    const Wide rest = a.significand & ((Wide{1} << dropped) - 1);
    const Wide half = Wide{1} << (dropped - 1);
    up = rest > half || (rest == half && (kept & 1) != 0);
  }
  kept += up ? 1 : 0;
  // A normal result's kept bits hold the hidden bit: adding them to the biased
  // exponent less one gives the encoding, a carry into the next binade (or to
  // infinity) included. A subnormal's biased exponent is 0.
  const uint64_t exponentField =
      a.exponent >= -1022 ? static_cast<uint64_t>(a.exponent + 1022) << 52 : 0;
  return std::bit_cast<double>(sign | (exponentField + kept));
}

bool nearMidpoint(WideFloat a, int bits) {
  if (a.significand == 0) return false;
  const int dropped = droppedBits(a);
  if (dropped == 128) return true;
  const Wide rest = a.significand & ((Wide{1} << dropped) - 1);
  const Wide half = Wide{1} << (dropped - 1);
  const Wide distance = rest > half ? rest - half : half - rest;
  return distance <= Wide{1} << (128 - bits);
}

}  // namespace tickwave::maths
