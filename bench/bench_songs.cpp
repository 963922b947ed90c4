// Songs that load the engine in known ways, for the benchmarks.
#include "bench_songs.h"

#include "support/song_builder.h"

namespace tickwave::bench {

using P = ParamId;

std::vector<uint8_t> heaviestSong() {
  testing::SongBuilder s;
  for (int c = 0; c < 16; ++c) {
    s.set(c, P::Waveform, static_cast<uint8_t>(1 + c % 2)).set(c, P::UnisonCount, 16)
        .set(c, P::UnisonSpread, 20).set(c, P::FmRatioCoarse, 2).set(c, P::FmRatioFine, 17)
        .set(c, P::FmDepth, 40).set(c, P::Noise, 1).set(c, P::PitchLfoRate, 30)
        .set(c, P::PitchLfoDepth, 10).set(c, P::AmpEnvAttack, 20).set(c, P::ChannelGain, 5)
        .set(c, P::ReverbSend, 30).set(c, P::DelayTimeLeft, 2).set(c, P::DelayFeedbackLeft, 40);
    for (int v = 0; v < 8; ++v) {
      s.note(c, static_cast<uint8_t>(20 + 3 * c + 5 * v), v * 3, 100'000);
    }
  }
  return s.image();
}

std::vector<uint8_t> fullTablesSong() {
  testing::SongBuilder s;
  for (int c = 0; c < 16; ++c) {
    s.set(c, P::Waveform, static_cast<uint8_t>(1 + c % 2)).set(c, P::Harmonic1, 127)
        .set(c, P::Harmonic2, 90).set(c, P::Harmonic3, 60).set(c, P::Harmonic4, 30);
    s.note(c, static_cast<uint8_t>(30 + c), 0, 1'000);
  }
  return s.image();
}

}  // namespace tickwave::bench
