// Test helper: does each raw float file hold the same samples as a float WAV file, bit for bit?
// Usage: tickwave_same_float_samples RENDER.wav PLAYED.f32...
//   RENDER.wav: stereo 32-bit float WAV (as `tickwave render --float` writes it).
//   PLAYED.f32: interleaved stereo 32-bit float samples, little-endian, no header.
// Two samples are the same when their bits are, or when both are NaN. Prints one line per file
// (the first differing frame, when there is one); the exit code is the number of files that
// differ or cannot be read.
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

bool readWav(const char* path, std::vector<float>& out) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path, SFM_READ, &info);
  if (!file) return false;
  const bool floatStereo =
      info.channels == 2 && (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT;
  out.resize(static_cast<size_t>(info.frames) * 2);
  const sf_count_t got = floatStereo ? sf_readf_float(file, out.data(), info.frames) : 0;
  sf_close(file);
  return floatStereo && got == info.frames;
}

bool readRaw(const char* path, std::vector<float>& out) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
  out.resize(bytes.size() / sizeof(float));
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
  return bytes.size() % (2 * sizeof(float)) == 0;
}

bool same(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// The first frame whose samples differ, or -1 when every sample is the same.
int64_t firstDifference(const std::vector<float>& a, const std::vector<float>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (!same(a[i], b[i])) return static_cast<int64_t>(i / 2);
  }
  return a.size() == b.size() ? -1 : static_cast<int64_t>(std::min(a.size(), b.size()) / 2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s RENDER.wav PLAYED.f32...\n", argv[0]);
    return 100;
  }
  std::vector<float> render;
  if (!readWav(argv[1], render)) {
    std::fprintf(stderr, "%s: not a readable stereo float WAV file\n", argv[1]);
    return 100;
  }
  int failures = 0;
  for (int i = 2; i < argc; ++i) {
    std::vector<float> played;
    if (!readRaw(argv[i], played)) {
      std::printf("%s: not a file of stereo float frames\n", argv[i]);
      ++failures;
      continue;
    }
    const int64_t at = firstDifference(played, render);
    if (at < 0) {
      std::printf("%s: the same %zu frames\n", argv[i], played.size() / 2);
    } else {
      std::printf("%s: differs from frame %lld on (%zu frames, the render %zu)\n", argv[i],
                  static_cast<long long>(at), played.size() / 2, render.size() / 2);
      ++failures;
    }
  }
  return failures;
}
