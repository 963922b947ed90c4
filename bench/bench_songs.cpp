// Songs that load the engine in known ways, for the benchmarks.
#include "bench_songs.h"

#include "support/fixture_songs.h"
#include "support/song_builder.h"

namespace tickwave::bench {

using P = ParamId;

std::vector<uint8_t> heaviestSong() {
  return testing::heaviestLoad().song.image();
}

std::vector<uint8_t> fullTablesSong() {
  testing::SongBuilder s;
  for (int c = 0; c < 16; ++c) {
    s.set(c, P::Waveform, static_cast<uint8_t>(1 + c % 2))
        .set(c, P::Harmonic1, 127)
        .set(c, P::Harmonic2, 90)
        .set(c, P::Harmonic3, 60)
        .set(c, P::Harmonic4, 30);
    s.note(c, static_cast<uint8_t>(30 + c), 0, 1'000);
  }
  return s.image();
}

}  // namespace tickwave::bench
