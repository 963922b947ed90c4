// Test helper: the results of the maths library for the arguments the engine passes it, written
// as raw bytes, so that one C library's results can be compared with another's (MinGW's under
// Wine against glibc's). Usage: tickwave_maths_results OUT.bin
//   - pow: every parameter curve, base^p for the four single-precision bases and p 0..255, in
//     double and rounded to single;
//   - sin: every entry of the FM sine table (655,361), and the LFO's sin(phase) for every 61st
//     float phase from 0 to 2^24 radians (an LFO phase is never wrapped);
//   - exp2: note frequencies, exp2((pitch + noteOffset) / 12), for every 61st float pitch from
//     -256 to 512 note numbers.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/note_frequency.h"
#include "core/numbers.h"

namespace {

std::vector<unsigned char> results;

template <typename T>
void put(T value) {
  unsigned char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  results.insert(results.end(), bytes, bytes + sizeof value);
}

// Every 61st float from lo up to hi (both positive or both of one sign), by bit pattern.
template <typename F>
void everyFloat(float lo, float hi, F f) {
  uint32_t from;
  uint32_t to;
  std::memcpy(&from, &lo, 4);
  std::memcpy(&to, &hi, 4);
  if (from > to) std::swap(from, to);
  for (uint32_t bits = from; bits <= to; bits += 61) {
    float x;
    std::memcpy(&x, &bits, 4);
    f(x);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tickwave;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.bin\n", argv[0]);
    return 2;
  }
  for (const float base : {1.1f, 1.04f, 1.025f, 1.03f}) {
    for (int p = 0; p < 256; ++p) put(toSingle(std::pow(static_cast<double>(base), p)));
  }
  constexpr int32_t sinePeriod = 655'360;
  for (int32_t i = 0; i <= sinePeriod; ++i)
    put(toSingle(std::sin(2 * (static_cast<double>(i) / sinePeriod) * pi)));
  everyFloat(0.0f, 16'777'216.0f, [](float phase) { put(std::sin(static_cast<double>(phase))); });
  everyFloat(0.0f, 512.0f, [](float pitch) { put(noteFrequency(pitch)); });
  everyFloat(-0.0f, -256.0f, [](float pitch) { put(noteFrequency(pitch)); });
  FILE* out = std::fopen(argv[1], "wb");
  if (!out || std::fwrite(results.data(), 1, results.size(), out) != results.size()) return 1;
  return std::fclose(out) == 0 ? 0 : 1;
}
