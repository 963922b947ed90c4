// The intro's song: the built-in song on the plain engine, as 16-bit stereo frames.
#include "intro/intro_song.h"

#include "assets.h"
#include "audio/sample_converter.h"
#include "intro/basic_shapes_at_startup.h"
#include "reference/synth.h"

namespace tickwave::intro {
namespace {

reference::Synth* engine = nullptr;
const float* block = nullptr;
int32_t blockIndex = 2 * blockFrames;  // samples of block used; all: render the next

}  // namespace

void loadSong() {
  computeBasicShapesAtStartup();
  engine = new reference::Synth;
  SongReader reader{builtinSong};
  engine->loadSong(reader);
}

void startSong() {
  engine->sequencer->start();
}

void stopSong() {
  engine->sequencer->stop();
}

void fillSamples(int16_t* out, int32_t frames) {
  for (int32_t i = 0; i < 2 * frames; ++i) {
    if (blockIndex == 2 * blockFrames) {
      block = engine->renderBlock();
      blockIndex = 0;
    }
    out[i] = convertSample(block[blockIndex++]);
  }
}

}  // namespace tickwave::intro
