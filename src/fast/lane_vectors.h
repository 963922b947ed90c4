// Lanes of floats, doubles or integers held as one value, for loops that do the
// same arithmetic in every lane.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__AVX2__) || defined(__FMA__)
#include <immintrin.h>
#endif

namespace tickwave {

// The compiler lays each operation on these out in the widest vector
// instructions the target has. Every lane gets the IEEE result of the same
// operation on the same operands, so a lane computes exactly what the scalar
// formula does; conversions to float round to nearest, to int truncate.
template <int Width>
struct Lanes {
  static constexpr int width = Width;
  typedef float Floats __attribute__((vector_size(4 * Width)));
  typedef double Doubles __attribute__((vector_size(8 * Width)));
  typedef int32_t Ints __attribute__((vector_size(4 * Width)));
};

#if defined(__AVX512F__)
// Floats to doubles. GCC 12 widens four or eight floats in two halves and
// joins them, three steps more than the one instruction the target has.
template <class L>
inline typename L::Doubles widenLanes(const typename L::Floats& v) {
  if constexpr (L::width == 4) {
    return reinterpret_cast<typename L::Doubles>(_mm256_cvtps_pd(reinterpret_cast<__m128>(v)));
  } else if constexpr (L::width == 8) {
    // (The zero-masked form: the plain one trips a false uninitialised warning.)
    return reinterpret_cast<typename L::Doubles>(
        _mm512_maskz_cvtps_pd(0xff, reinterpret_cast<__m256>(v)));
  } else {
    return __builtin_convertvector(v, typename L::Doubles);
  }
}
#endif

// Conversions, lane by lane (macros, so no vector is passed by value through a
// call whose convention depends on the target).
#if defined(__AVX512F__)
#define TICKWAVE_WIDEN(v, L) ::tickwave::widenLanes<L>(v)
#else
#define TICKWAVE_WIDEN(v, L) __builtin_convertvector((v), typename L::Doubles)
#endif
#define TICKWAVE_NARROW(v, L) __builtin_convertvector((v), typename L::Floats)
#define TICKWAVE_TRUNCATE(v, L) __builtin_convertvector((v), typename L::Ints)

// out = a * b + c in every lane, for lanes where every product a * b is exact
// in double, as the product of two floats always is (24 + 24 significant bits
// fit in 53): the sum is then rounded once either way, so a fused multiply-add
// gives the same result as the two operations, in one step instead of two.
template <class Doubles>
inline void exactProductSum(const Doubles& a, const Doubles& b, const Doubles& c, Doubles& out) {
#if defined(__AVX512F__)
  if constexpr (sizeof(Doubles) % sizeof(__m512d) == 0) {
    for (unsigned i = 0; i < sizeof(Doubles) / sizeof(__m512d); ++i) {
      reinterpret_cast<__m512d*>(&out)[i] = _mm512_fmadd_pd(
          reinterpret_cast<const __m512d*>(&a)[i], reinterpret_cast<const __m512d*>(&b)[i],
          reinterpret_cast<const __m512d*>(&c)[i]);
    }
    return;
  }
#endif
#if defined(__FMA__)
  if constexpr (sizeof(Doubles) % sizeof(__m256d) == 0) {
    for (unsigned i = 0; i < sizeof(Doubles) / sizeof(__m256d); ++i) {
      reinterpret_cast<__m256d*>(&out)[i] = _mm256_fmadd_pd(
          reinterpret_cast<const __m256d*>(&a)[i], reinterpret_cast<const __m256d*>(&b)[i],
          reinterpret_cast<const __m256d*>(&c)[i]);
    }
    return;
  }
#endif
  out = a * b + c;
}

// out = where ? a : b, lane by lane, with a and b computed before the choice.
// Written plainly, the compiler folds an addition that makes one side into a
// masked addition, which must wait for the comparison; a select after both
// sides waits for the comparison and the addition side by side, which is
// shorter where a loop's next step waits for out.
template <class Mask, class V>
inline void selectComputed(const Mask& where, const V& a, const V& b, V& out) {
  V chosen = a;
  V other = b;
#if defined(__AVX512F__)
  asm("" : "+v"(chosen), "+v"(other));  // hides how a and b were made
#endif
  out = where ? chosen : other;
}

// out[o] = table[index[o]] in four lanes: one gather instruction where the
// target has one.
inline void gatherFour(const float* table, const Lanes<4>::Ints& index, Lanes<4>::Floats& out) {
#if defined(__AVX2__)
  out = reinterpret_cast<Lanes<4>::Floats>(
      _mm_i32gather_ps(table, reinterpret_cast<__m128i>(index), 4));
#else
  int32_t at[4];
  float values[4];
  std::memcpy(at, &index, sizeof at);
  for (int o = 0; o < 4; ++o) values[o] = table[at[o]];
  std::memcpy(&out, values, sizeof out);
#endif
}

// out[o] = entries[index[o]] for 0 <= index[o] < 32, where entries 0 to 15 are
// low and 16 to 31 are high: one permute instruction where the target has one.
inline void selectLanes(const Lanes<16>::Floats& low, const Lanes<16>::Floats& high,
                        const Lanes<16>::Ints& index, Lanes<16>::Floats& out) {
#if defined(__AVX512F__)
  out = reinterpret_cast<Lanes<16>::Floats>(_mm512_permutex2var_ps(reinterpret_cast<__m512>(low),
                                                                   reinterpret_cast<__m512i>(index),
                                                                   reinterpret_cast<__m512>(high)));
#else
  float entries[32];
  int32_t at[16];
  float chosen[16];
  std::memcpy(entries, &low, sizeof low);
  std::memcpy(entries + 16, &high, sizeof high);
  std::memcpy(at, &index, sizeof at);
  for (int o = 0; o < 16; ++o) chosen[o] = entries[at[o]];
  std::memcpy(&out, chosen, sizeof out);
#endif
}

// Bit o set where a[o] >= b[o] (clear where either is NaN).
inline uint32_t atLeastMask(const Lanes<16>::Floats& a, const Lanes<16>::Floats& b) {
#if defined(__AVX512F__)
  return _mm512_cmp_ps_mask(reinterpret_cast<__m512>(a), reinterpret_cast<__m512>(b), _CMP_GE_OQ);
#else
  float left[16];
  float right[16];
  std::memcpy(left, &a, sizeof left);
  std::memcpy(right, &b, sizeof right);
  uint32_t bits = 0;
  for (int o = 0; o < 16; ++o) bits |= (left[o] >= right[o] ? 1u : 0u) << o;
  return bits;
#endif
}

// Index lists for one stage of a 16 x 16 transpose: rows i and i + d (bit d
// of i clear) swap their off-diagonal d-wide blocks.
#define TICKWAVE_LANE(l, d, low) ((l & d) ? 16 + (low ? l - d : l) : (low ? l : l + d))
#define TICKWAVE_STAGE_INDICES(d, low)                                                 \
  TICKWAVE_LANE(0, d, low), TICKWAVE_LANE(1, d, low), TICKWAVE_LANE(2, d, low),        \
      TICKWAVE_LANE(3, d, low), TICKWAVE_LANE(4, d, low), TICKWAVE_LANE(5, d, low),    \
      TICKWAVE_LANE(6, d, low), TICKWAVE_LANE(7, d, low), TICKWAVE_LANE(8, d, low),    \
      TICKWAVE_LANE(9, d, low), TICKWAVE_LANE(10, d, low), TICKWAVE_LANE(11, d, low),  \
      TICKWAVE_LANE(12, d, low), TICKWAVE_LANE(13, d, low), TICKWAVE_LANE(14, d, low), \
      TICKWAVE_LANE(15, d, low)
#define TICKWAVE_TRANSPOSE_STAGE(rows, d)                                          \
  _Pragma("GCC unroll 16") for (int i = 0; i < 16; ++i) {                          \
    if (i & d) continue;                                                           \
    const Lanes<16>::Floats a = rows[i];                                           \
    const Lanes<16>::Floats b = rows[i + d];                                       \
    rows[i] = __builtin_shufflevector(a, b, TICKWAVE_STAGE_INDICES(d, true));      \
    rows[i + d] = __builtin_shufflevector(a, b, TICKWAVE_STAGE_INDICES(d, false)); \
  }

// Transposes sixteen rows of sixteen lanes in place: lane l of row i becomes
// lane i of row l. 64 shuffles instead of 256 single moves. Each stage is
// unrolled: GCC otherwise kept its loop and moved every row through memory,
// which made the reverb's four turns each way an eighth of its time.
inline void transposeLanes16(Lanes<16>::Floats* rows) {
  TICKWAVE_TRANSPOSE_STAGE(rows, 8)
  TICKWAVE_TRANSPOSE_STAGE(rows, 4)
  TICKWAVE_TRANSPOSE_STAGE(rows, 2)
  TICKWAVE_TRANSPOSE_STAGE(rows, 1)
}

}  // namespace tickwave
