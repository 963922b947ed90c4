// Test helper: the intro's engine, compiled as the intro compiles it, rendering the built-in song
// from its first tick to raw 16-bit stereo frames; with the time it took on standard error.
// Usage: tickwave_intro_render SECONDS OUT.raw
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "intro/intro_song.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SECONDS OUT.raw\n", argv[0]);
    return 2;
  }
  const long frames = std::lround(std::atof(argv[1]) * 44'100);
  const auto start = std::chrono::steady_clock::now();
  tickwave::intro::loadSong();
  tickwave::intro::startSong();
  const auto loaded = std::chrono::steady_clock::now();
  std::vector<int16_t> samples(2 * static_cast<size_t>(frames));
  tickwave::intro::fillSamples(samples.data(), static_cast<int32_t>(frames));
  const auto done = std::chrono::steady_clock::now();
  const double setUp = std::chrono::duration<double>(loaded - start).count();
  const double render = std::chrono::duration<double>(done - loaded).count();
  std::fprintf(stderr, "start-up %.2f s; %.1f s of song rendered in %.2f s: %.1f x real time\n",
               setUp, frames / 44'100.0, render, frames / 44'100.0 / render);
  FILE* out = std::fopen(argv[2], "wb");
  if (!out || std::fwrite(samples.data(), 2, samples.size(), out) != samples.size()) return 1;
  return std::fclose(out) == 0 ? 0 : 1;
}
