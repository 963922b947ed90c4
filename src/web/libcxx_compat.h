// What the C++ library of the WebAssembly build (emscripten 3.1.6's libc++) lacks
// of C++20: std::bit_cast, and std::from_chars for double. Forced into every
// compile of that build (cmake/wasm32-emscripten.cmake); every other build uses
// its own library's.
//
// from_chars for double: the same grammar as the general format (an optional minus,
// inf, infinity, nan or nan(chars), or digits with an optional point and
// exponent; no plus, no space, no hex), the number then read by the C library's
// strtod, which rounds correctly as from_chars does.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>
#include <version>

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From));
  return __builtin_bit_cast(To, from);
}
#endif

inline bool fromCharsWord(const char*& p, const char* last, const char* word) {
  const char* q = p;
  for (; *word; ++word, ++q) {
    if (q == last || (*q | 0x20) != *word) return false;
  }
  p = q;
  return true;
}

inline bool fromCharsDigit(const char* p, const char* last) {
  return p != last && *p >= '0' && *p <= '9';
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;
  if (fromCharsWord(p, last, "inf")) {
    fromCharsWord(p, last, "inity");
    value = negative ? -HUGE_VAL : HUGE_VAL;
    return {p, errc()};
  }
  if (fromCharsWord(p, last, "nan")) {
    const char* q = p;
    if (q != last && *q == '(') {
      ++q;
      while (q != last &&
             (*q == '_' || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || (*q >= '0' && *q <= '9')))
        ++q;
      if (q != last && *q == ')') p = q + 1;
    }
    value = negative ? -NAN : NAN;
    return {p, errc()};
  }
  int digits = 0;
  while (fromCharsDigit(p, last)) ++p, ++digits;
  if (p != last && *p == '.') {
    ++p;
    while (fromCharsDigit(p, last)) ++p, ++digits;
  }
  if (digits == 0) return {first, errc::invalid_argument};
  if (p != last && (*p | 0x20) == 'e') {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (fromCharsDigit(q, last)) {
      while (fromCharsDigit(q, last)) ++q;
      p = q;
    }
  }
  const string number(first, p);
  errno = 0;
  const double v = strtod(number.c_str(), nullptr);
  // Out of range: past the largest double, or a number not zero that rounds to zero.
  if (errno == ERANGE && (std::isinf(v) || v == 0)) return {p, errc::result_out_of_range};
  value = v;
  return {p, errc()};
}

}  // namespace std
