// One pass of a song that gives the mix and every channel's solo at once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "synth/engine_block.h"
#include "synth/reverb.h"
#include "synth/synth.h"

namespace tickwave {

// A channel's solo is its own output plus what its reverb send makes of the
// reverberators, which are linear and start silent: so each solo here runs the
// channel's block through a pair of reverberators of its own, with the
// engine's own mixing and reverb code. Every solo is then exactly what the
// engine renders with that channel alone heard (render --solo N), bit for bit,
// and the engine itself renders the song once, with every channel heard.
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
  std::vector<std::array<Reverb, 2>> reverbs_;  // one pair a channel, when wanted
  Samples mix_{};
  std::array<Samples, channelCount> stems_{};
};

}  // namespace tickwave
