// x reduced by whole quarter turns, exactly enough for a correctly rounded result.
#include "maths/quarter_turns.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace tickwave::maths {

namespace {

// 2/pi = sum of twoOverPi[i] * 2^(-64 (i + 1)): 1,280 bits, enough for the
// largest double (2^1024 needs the bits from 2^-1024 on, and 320 below them).
constexpr std::array<uint64_t, 20> twoOverPi = {
    0xa2f9836e4e441529, 0xfc2757d1f534ddc0, 0xdb6295993c439041, 0xfe5163abdebbc561,
    0xb7246e3a424dd2e0, 0x06492eea09d1921c, 0xfe1deb1cb129a73e, 0xe88235f52ebb4484,
    0xe99c7026b45f7e41, 0x3991d639835339f4, 0x9c845f8bbdf9283b, 0x1ff897ffde05980f,
    0xef2f118b5a0a6d1f, 0x6d367ecf27cb09b7, 0x4f463f669e5fea2d, 0x7527bac7ebe5f17b,
    0x3d0739f78a5292ea, 0x6bfb5fb11f8d5d08, 0x56033046fc7b6bab, 0xf0cfbc209af4361d};

// pi/2 * 2^127, truncated.
constexpr uint64_t halfPiHigh = 0xc90fdaa22168c234;
constexpr uint64_t halfPiLow = 0xc4c6628b80dc1cd1;

constexpr int productWords = 6;  // 53-bit integer times five words of 2/pi

// Bit `bit` (0 = least significant) of a little-endian word array.
uint64_t bitAt(const std::array<uint64_t, productWords>& p, int bit) {
  return p[static_cast<std::size_t>(bit / 64)] >> (bit % 64) & 1;
}

// The 128 bits of p whose highest is bit `top` (bits below 0 read as 0).
Wide window(const std::array<uint64_t, productWords>& p, int top) {
  Wide w = 0;
  for (int bit = top; bit > top - 128; --bit) w = w << 1 | (bit >= 0 ? bitAt(p, bit) : 0);
  return w;
}

}  // namespace

QuarterTurns quarterTurns(double x) {
  const WideFloat whole = wideOf(x);
  const double magnitude = x < 0 ? -x : x;
  if (magnitude < 0.78539816339744828) return {0, whole};  // below pi/4: nothing to remove
  // |x| = m 2^e with m a 53-bit whole number.
  const auto bits = std::bit_cast<uint64_t>(magnitude);
  const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  const auto e = static_cast<int>(bits >> 52) - 1075;
  // Words of 2/pi whose product with m 2^e is a multiple of 4 are skipped:
  // word i carries weight 2^(e - 64 (i + 1)) in the product.
  int first = 0;
  while (e - 64 * (first + 1) >= 2) ++first;
  // p = m * (five words from `first` on), an integer; x 2/pi = p 2^-point mod 4.
  std::array<uint64_t, productWords> p{};
  Wide carry = 0;
  for (int j = 0; j < 5; ++j) {
    const Wide product = Wide{m} * twoOverPi[static_cast<std::size_t>(first + 4 - j)] + carry;
    p[static_cast<std::size_t>(j)] = static_cast<uint64_t>(product);
    carry = product >> 64;
  }
  p[5] = static_cast<uint64_t>(carry);
  const int point = 64 * (first + 5) - e;  // bits of p below the binary point
  int quadrant = static_cast<int>(bitAt(p, point + 1) << 1 | bitAt(p, point));
  bool negative = false;
  if (bitAt(p, point - 1) != 0) {
    // Fraction above one half: the remainder is (fraction - 1) quarter turns,
    // from the next multiple. 2^(6 * 64) - p has 1 - fraction below the point.
    quadrant = (quadrant + 1) & 3;
    negative = true;
    uint64_t borrow = 1;
    for (auto& word : p) {
      word = ~word + borrow;
      borrow = (borrow != 0 && word == 0) ? 1 : 0;
    }
  }
  // The fraction's leading one, then 128 bits from it.
  int lead = point - 1;
  while (lead >= 0 && bitAt(p, lead) == 0) --lead;
  if (lead < 0) return {quadrant, {}};
  const WideFloat fraction{window(p, lead), lead - point, false};
  WideFloat r = fraction * wideFromWords(halfPiHigh, halfPiLow, 0);
  r.negative = negative != (x < 0);
  if (x < 0) quadrant = (4 - quadrant) & 3;
  return {quadrant, r};
}

}  // namespace tickwave::maths
