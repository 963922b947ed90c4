// Partial mixes for tickwave render --solo/--mute: every channel renders as in
// the full mix, and only the chosen ones are heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "assets.h"
#include "fast/synth.h"
#include "support/fixture_songs.h"
#include "support/started_song.h"
#include "tools/song_summary.h"

namespace tickwave {
namespace {

using testing::startSong;

struct TestSong {
  std::string name;
  std::vector<uint8_t> image;
  int blocks;
};

std::vector<TestSong> testSongs() {
  std::vector<TestSong> songs;
  for (const auto& f : testing::fixtureSongs()) {
    songs.push_back(
        {f.name, f.song.image(), static_cast<int>(f.seconds * sampleRate / blockFrames)});
  }
  // The built-in song into the first bars of its main theme: by then every
  // one of its instruments has played.
  songs.push_back({"built-in song",
                   std::vector<uint8_t>(builtinSong, builtinSong + builtinSong_size),
                   47 * sampleRate / blockFrames});
  return songs;
}

// The engine's output of a render, with or without a mask.
std::vector<float> render(const std::vector<uint8_t>& image, int blocks, const ChannelMask* mask) {
  auto synth = startSong(image);
  if (mask) synth->setHeardChannels(*mask);
  std::vector<float> out;
  out.reserve(static_cast<size_t>(blocks) * 2 * blockFrames);
  for (int b = 0; b < blocks; ++b) {
    const float* block = synth->renderBlock();
    out.insert(out.end(), block, block + 2 * blockFrames);
  }
  return out;
}

// The solo renders of the channels add up to the full mix (reverb included,
// which is linear), up to single-precision rounding. A solo that rendered its
// channel differently from the full mix (another channel's draws from the
// noise generator, a channel falling dormant at another time) would
// miss by the size of the signal itself.
TEST(ChannelMix, SolosAddUpToTheFullMix) {
  for (const TestSong& song : testSongs()) {
    const std::vector<float> full = render(song.image, song.blocks, nullptr);
    const SongSummary summary = summarizeSong(song.image);
    std::vector<double> sum(full.size(), 0.0);
    int heard = 0;
    for (int c = 0; c < channelCount; ++c) {
      if (!summary.tracks[c].hasEvents) continue;
      const auto mask = static_cast<ChannelMask>(1u << c);
      const std::vector<float> solo = render(song.image, song.blocks, &mask);
      double energy = 0;
      for (size_t i = 0; i < solo.size(); ++i) {
        sum[i] += solo[i];
        energy += static_cast<double>(solo[i]) * solo[i];
      }
      if (energy > 0) ++heard;
    }
    float peak = 0;
    double worst = 0;
    for (size_t i = 0; i < full.size(); ++i) {
      peak = std::max(peak, std::fabs(full[i]));
      worst = std::max(worst, std::fabs(sum[i] - full[i]));
    }
    EXPECT_GT(peak, 0) << song.name;
    EXPECT_GE(heard, 1) << song.name;
    EXPECT_LE(worst, 2e-6 * peak) << song.name << ": solos miss the full mix by " << worst << " of "
                                  << peak;
  }
}

// A muted channel is left out of the reverb too: soloing a channel with no
// reverb send gives its dry signal only, and the rest is the full mix without it.
TEST(ChannelMix, SoloAndMuteSplitTheMix) {
  const std::vector<uint8_t> image = testing::fixtureSongs()[3].song.image();  // noise drums
  const int blocks = 2 * sampleRate / blockFrames;
  const std::vector<float> full = render(image, blocks, nullptr);
  const ChannelMask kick = 1u << 0;
  const ChannelMask rest = static_cast<ChannelMask>(allChannels & ~kick);
  const std::vector<float> kickAlone = render(image, blocks, &kick);
  const std::vector<float> withoutKick = render(image, blocks, &rest);
  double kickEnergy = 0, restEnergy = 0, miss = 0, peak = 0;
  for (size_t i = 0; i < full.size(); ++i) {
    kickEnergy += static_cast<double>(kickAlone[i]) * kickAlone[i];
    restEnergy += static_cast<double>(withoutKick[i]) * withoutKick[i];
    miss = std::max(miss, std::fabs(static_cast<double>(kickAlone[i]) + withoutKick[i] - full[i]));
    peak = std::max(peak, std::fabs(static_cast<double>(full[i])));
  }
  EXPECT_GT(kickEnergy, 0);
  EXPECT_GT(restEnergy, 0);
  EXPECT_LE(miss, 2e-6 * peak);
}

}  // namespace
}  // namespace tickwave
