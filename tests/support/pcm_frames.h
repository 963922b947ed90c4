// Stereo 16-bit frames from a raw recording (as parec --raw writes it) or an
// audio file, for the tools that compare a recording with the offline render.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace tickwave::testing {

using Frames = std::vector<int16_t>;  // interleaved left, right

// 16-bit little-endian stereo frames at 44,100 Hz.
inline bool readRaw(const char* path, Frames& out) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
  out.resize(bytes.size() / 4 * 2);
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                  static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  }
  return true;
}

// Any file libsndfile reads, if it is stereo at 44,100 Hz.
inline bool readSound(const char* path, Frames& out) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path, SFM_READ, &info);
  if (!file) return false;
  if (info.channels != 2 || info.samplerate != 44'100) {
    sf_close(file);
    return false;
  }
  out.resize(static_cast<size_t>(info.frames) * 2);
  const sf_count_t got = sf_readf_short(file, out.data(), info.frames);
  sf_close(file);
  out.resize(static_cast<size_t>(got) * 2);
  return true;
}

inline bool silentFrame(const Frames& f, size_t frame) {
  return f[2 * frame] == 0 && f[2 * frame + 1] == 0;
}

}  // namespace tickwave::testing
