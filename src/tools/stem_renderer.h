// One pass of a song that gives the mix and every channel's solo at once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/engine_block.h"
#include "fast/channel_solo.h"
#include "fast/synth.h"

namespace tickwave {

// The engine renders the song once, with every channel heard; each wanted
// channel's ChannelSolo gives exactly what the engine renders with that channel
// alone heard (render --solo N), bit for bit.
class StemRenderer {
 public:
  // The image must have passed checkSongImage. stems: the channels to give solos of.
  StemRenderer(const std::vector<uint8_t>& image, ChannelMask stems, int threads);

  // Renders the next block; then mix() and stem(c) hold its 16-bit samples.
  void renderBlock();
  const int16_t* mix() const { return mix_.data(); }
  const int16_t* stem(int channel) const { return stems_[channel].data(); }

 private:
  using Samples = std::array<int16_t, 2 * blockFrames>;
  std::unique_ptr<Synth> synth_;
  ChannelMask wanted_;
  std::vector<ChannelSolo> solos_;  // one a channel, used when wanted
  Samples mix_{};
  std::array<Samples, channelCount> stems_{};
};

}  // namespace tickwave
