// What the plugin tests share: the songs MIDI can carry, the renderer's output for them, host
// block-size plans and a bit-for-bit comparison.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "audio/float_sample.h"
#include "plugin/plugin_state.h"
#include "support/fixture_songs.h"
#include "support/song_midi.h"
#include "support/started_song.h"

namespace tickwave::testing {

// Interleaved float frames of the song as `render --float` writes them; with only the channels
// in heard heard, as `render --solo` and `--mute` give them.
inline std::vector<float> rendered(const std::vector<uint8_t>& image, int64_t frames,
                                   ChannelMask heard = allChannels) {
  auto synth = startSong(image);
  synth->heardChannels = heard;
  FloatConverter converter(*synth);
  std::vector<float> out(2 * static_cast<size_t>(frames));
  converter.convertSamples(out.data(), static_cast<int32_t>(frames));
  return out;
}

// The song's sixteen instruments as the plugin's state text.
inline std::string instrumentsText(const std::vector<uint8_t>& image) {
  Instruments instruments;
  const std::vector<uint8_t> params = songParams(image);
  for (int c = 0; c < trackCount; ++c) {
    std::copy(params.begin() + c * paramCount, params.begin() + (c + 1) * paramCount,
              instruments.params[c].begin());
  }
  return instrumentsToText(instruments);
}

// Host block sizes, call after call; the last repeats.
using BlockPlan = std::vector<uint32_t>;

// Sizes from 1 to 8,192 frames, a third of them below 71.
inline BlockPlan randomPlan(unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<uint32_t> size(1, 8'192);
  BlockPlan plan;
  for (int i = 0; i < 200; ++i) plan.push_back(i % 3 == 0 ? size(random) % 70 + 1 : size(random));
  return plan;
}

inline uint32_t planBlock(const BlockPlan& plan, size_t call) {
  return plan[std::min(call, plan.size() - 1)];
}

// The first differing frame, or -1 when both hold the same bits.
inline int64_t firstDifference(const std::vector<float>& a, const std::vector<float>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return static_cast<int64_t>(i / 2);
  }
  return a.size() == b.size() ? -1 : static_cast<int64_t>(std::min(a.size(), b.size()) / 2);
}

// The fixture songs whose notes MIDI can carry, and the heaviest load.
inline std::vector<FixtureSong> midiFixtures() {
  std::vector<FixtureSong> songs;
  for (FixtureSong& f : fixtureSongs()) {
    if (songAsMidi(f.song.image(), 1)) songs.push_back(std::move(f));
  }
  songs.push_back(heaviestLoad());
  return songs;
}

}  // namespace tickwave::testing
