// Test helper: does a recording hold the whole of an offline render, bit for bit, somewhere?
// Usage: tickwave_find_in_recording RECORDING.raw RENDER.wav
//   RECORDING.raw: 16-bit little-endian stereo frames at 44,100 Hz (as parec --raw writes them).
// Prints the recorded frame where the render starts and passes when it is there, every frame of
// it in a row: a loop heard on a sound server holds each of its laps so.
#include <algorithm>
#include <cstdio>

#include "support/pcm_frames.h"

namespace {

using tickwave::testing::Frames;

// The first frame of haystack from which needle follows in full, or haystack's frame count.
size_t find(const Frames& haystack, const Frames& needle) {
  const auto at = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end());
  // A match starting on a right sample is no frame.
  for (auto from = at; from != haystack.end();
       from = std::search(from + 1, haystack.end(), needle.begin(), needle.end())) {
    if ((from - haystack.begin()) % 2 == 0) return static_cast<size_t>(from - haystack.begin()) / 2;
  }
  return haystack.size() / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s RECORDING.raw RENDER.wav\n", argv[0]);
    return 2;
  }
  Frames recording;
  Frames render;
  if (!tickwave::testing::readRaw(argv[1], recording) ||
      !tickwave::testing::readSound(argv[2], render) || render.empty()) {
    std::fprintf(stderr, "cannot read %s or %s (44,100 Hz stereo, not empty)\n", argv[1], argv[2]);
    return 2;
  }
  const size_t frame = find(recording, render);
  if (frame == recording.size() / 2) {
    std::fprintf(stderr, "the %zu frames of %s are nowhere in the recording\n", render.size() / 2,
                 argv[2]);
    return 1;
  }
  std::printf("%s starts at recorded frame %zu\n", argv[2], frame);
  return 0;
}
