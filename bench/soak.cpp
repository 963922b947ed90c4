// Long playback, offline: plays a song in a loop for the given minutes and
// reports, minute by minute, the time per block, any non-finite sample and
// whether the tick counter kept count. Exits non-zero on a non-finite sample or
// a wrong tick.
// Usage: tickwave_soak [--minutes M] [SONG]   (the built-in song by default)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "assets.h"
#include "fast/synth.h"
#include "song/song_reader.h"
#include "tools/song_source.h"
#include "tools/song_summary.h"

int main(int argc, char** argv) {
  using namespace tickwave;
  double minutes = 60;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--minutes") == 0 && i + 1 < argc) {
      minutes = std::atof(argv[++i]);
    } else {
      path = argv[i];
    }
  }
  std::string error;
  const auto source = loadSongSource(path, error);
  if (!source) {
    std::fprintf(stderr, "tickwave_soak: %s\n", error.c_str());
    return 2;
  }
  // One loop: the song to its last event and five seconds of tail.
  const int64_t loopBlocks = summarizeSong(source->image).framesWithTail(5.0) / blockFrames + 1;
  auto synth = std::make_unique<Synth>();
  SongReader reader{source->image.data()};
  synth->loadSong(reader);
  synth->start();

  const int64_t blocksPerMinute = 60 * sampleRate / blockFrames;
  const auto totalBlocks = static_cast<int64_t>(minutes * static_cast<double>(blocksPerMinute));
  int64_t nonFinite = 0;
  int64_t sinceStart = 0;
  bool tickRight = true;
  std::printf("%-8s %14s %12s %10s\n", "minute", "us per block", "non-finite", "loops");
  auto minuteStart = std::chrono::steady_clock::now();
  int64_t loops = 0;
  for (int64_t block = 1; block <= totalBlocks; ++block) {
    const float* out = synth->renderBlock();
    for (int i = 0; i < 2 * blockFrames; ++i) nonFinite += !std::isfinite(out[i]);
    ++sinceStart;
    if (synth->tick() != sinceStart) tickRight = false;
    if (sinceStart == loopBlocks) {
      synth->start();
      sinceStart = 0;
      ++loops;
    }
    if (block % blocksPerMinute == 0 || block == totalBlocks) {
      const auto now = std::chrono::steady_clock::now();
      const double us = std::chrono::duration<double, std::micro>(now - minuteStart).count();
      const int64_t blocks =
          block % blocksPerMinute == 0 ? blocksPerMinute : block % blocksPerMinute;
      std::printf("%-8lld %14.2f %12lld %10lld\n",
                  static_cast<long long>((block - 1) / blocksPerMinute + 1),
                  us / static_cast<double>(blocks), static_cast<long long>(nonFinite),
                  static_cast<long long>(loops));
      std::fflush(stdout);
      minuteStart = now;
    }
  }
  std::printf("%s: %lld blocks, %lld non-finite samples, tick counter %s\n", source->name.c_str(),
              static_cast<long long>(totalBlocks), static_cast<long long>(nonFinite),
              tickRight ? "right" : "WRONG");
  return nonFinite == 0 && tickRight ? 0 : 1;
}
