// The body of the song fuzzer, shared by the libFuzzer program and the test that
// replays the inputs it once crashed on.
#include "song_fuzz_target.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "audio/sample_converter.h"
#include "fast/synth.h"
#include "song/song_reader.h"

namespace tickwave {

void fuzzSongImage(const uint8_t* data, size_t size) {
  if (!checkSongImage(data, size).empty()) return;
  auto synth = std::make_unique<Synth>();
  SongReader reader{data};
  synth->loadSong(reader);
  if (reader.cursor != data + size) std::abort();
  synth->start();
  for (int block = 0; block < 300; ++block) {
    const float* out = synth->renderBlock();
    for (int i = 0; i < 128; ++i) {
      if (!std::isfinite(out[i])) std::abort();
    }
  }
}

}  // namespace tickwave
