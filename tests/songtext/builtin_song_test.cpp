// The built-in song as the program plays it: at least two minutes long, at
// least eight instruments, and mixed so that the converter never saturates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "assets.h"
#include "audio/sample_converter.h"
#include "core/engine_block.h"
#include "fast/synth.h"
#include "song/song_reader.h"
#include "songtext/song_data.h"
#include "songtext/song_image_codec.h"

namespace tickwave {
namespace {

SongData builtin() {
  return decodeSongImage(builtinSong, builtinSong_size);
}

int32_t lastTick(const SongData& song) {
  int32_t last = 0;
  for (const auto& track : song.streams) {
    for (const EventStream& stream : track) {
      for (const SongEvent& e : stream.events) last = std::max(last, e.tick);
    }
  }
  return last;
}

double decibels(double level) {
  return 20 * std::log10(level / 32'768.0);
}

TEST(BuiltInSong, LastsAtLeastTwoMinutesOnAtLeastEightChannels) {
  const SongData song = builtin();
  const double seconds = static_cast<double>(lastTick(song)) * blockFrames / sampleRate;
  EXPECT_GE(seconds, 120.0) << "the last event comes at " << seconds << " s";
  int playing = 0;
  for (const auto& track : song.streams) {
    if (!track[noteOnStream].events.empty()) ++playing;
  }
  EXPECT_GE(playing, 8);
}

// The whole song and five seconds of its tail, as `tickwave render` writes it:
// no sample at the 16-bit limits, the peak below -0.5 dBFS, and an average
// level between -20 and -12 dBFS RMS.
TEST(BuiltInSong, RenderStaysClearOfTheSixteenBitLimits) {
  const int64_t frames = int64_t{lastTick(builtin())} * blockFrames + 5 * sampleRate;
  auto synth = std::make_unique<Synth>();
  SongReader reader{builtinSong};
  synth->loadSong(reader);
  synth->start();
  SampleConverter converter(*synth);

  std::vector<int16_t> chunk(2 * 4'410);
  int64_t saturated = 0;
  int peak = 0;
  double sumOfSquares = 0;
  for (int64_t done = 0; done < frames;) {
    const auto n = static_cast<int32_t>(std::min<int64_t>(4'410, frames - done));
    converter.convertSamples(chunk.data(), n);
    for (int32_t i = 0; i < 2 * n; ++i) {
      const int v = chunk[i];
      if (v == 32'767 || v == -32'768) ++saturated;
      peak = std::max(peak, std::abs(v));
      sumOfSquares += static_cast<double>(v) * v;
    }
    done += n;
  }
  const double rms = std::sqrt(sumOfSquares / (2.0 * static_cast<double>(frames)));
  EXPECT_EQ(saturated, 0);
  EXPECT_LT(decibels(peak), -0.5) << "peak " << peak;
  EXPECT_GE(decibels(rms), -20.0) << "RMS " << rms;
  EXPECT_LE(decibels(rms), -12.0) << "RMS " << rms;
}

}  // namespace
}  // namespace tickwave
