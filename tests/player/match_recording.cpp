// Test helper: does a recording hold the offline render, bit for bit, from some offset on, without
// gaps? Usage: tickwave_match_recording RECORDING.raw RENDER.wav MIN_SECONDS
//   RECORDING.raw: 16-bit little-endian stereo frames at 44,100 Hz (as parec --raw writes them).
// Passes when the recording is silence, then the render from its first frame for at least
// MIN_SECONDS, then nothing but silence (the player has stopped): a gap or a glitch anywhere in
// the matched stretch would leave sound after the first difference.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "support/pcm_frames.h"

namespace {

using tickwave::testing::Frames;
using tickwave::testing::readRaw;
using tickwave::testing::readSound;
using tickwave::testing::silentFrame;

size_t firstSound(const Frames& f) {
  size_t frame = 0;
  while (frame < f.size() / 2 && silentFrame(f, frame)) ++frame;
  return frame;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s RECORDING.raw RENDER.wav MIN_SECONDS\n", argv[0]);
    return 2;
  }
  Frames recording;
  Frames render;
  if (!readRaw(argv[1], recording)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  if (!readSound(argv[2], render)) {
    std::fprintf(stderr, "cannot read %s as 44,100 Hz stereo\n", argv[2]);
    return 2;
  }
  const double minSeconds = std::atof(argv[3]);
  const size_t recordedFrames = recording.size() / 2;
  const size_t renderFrames = render.size() / 2;

  // The render's first sound lines up with the recording's first sound.
  const size_t renderStart = firstSound(render);
  const size_t recordStart = firstSound(recording);
  if (renderStart == renderFrames || recordStart == recordedFrames) {
    std::fprintf(stderr, "no sound in %s\n", renderStart == renderFrames ? argv[2] : argv[1]);
    return 1;
  }
  if (recordStart < renderStart) {
    std::fprintf(stderr, "the recording starts sounding before the render could\n");
    return 1;
  }
  const size_t offset = recordStart - renderStart;

  size_t matched = 0;
  while (offset + matched < recordedFrames && matched < renderFrames &&
         recording[2 * (offset + matched)] == render[2 * matched] &&
         recording[2 * (offset + matched) + 1] == render[2 * matched + 1]) {
    ++matched;
  }
  const double seconds = static_cast<double>(matched) / 44'100.0;
  std::printf("offset %zu frames; %zu frames (%.3f s) equal to the render\n", offset, matched,
              seconds);

  if (matched == renderFrames) {
    std::fprintf(stderr, "the render (%zu frames) is too short for the recording\n", renderFrames);
    return 1;
  }
  for (size_t frame = offset + matched; frame < recordedFrames; ++frame) {
    if (!silentFrame(recording, frame)) {
      std::fprintf(stderr,
                   "differs from the render at frame %zu (recorded %d %d, rendered %d %d) and "
                   "sounds again at recorded frame %zu: a gap or a glitch\n",
                   matched, recording[2 * (offset + matched)],
                   recording[2 * (offset + matched) + 1], render[2 * matched],
                   render[2 * matched + 1], frame);
      return 1;
    }
  }
  if (seconds < minSeconds) {
    std::fprintf(stderr, "only %.3f s matched; at least %.3f s expected\n", seconds, minSeconds);
    return 1;
  }
  return 0;
}
