// A channel heard alone, beside the engine's own mix of every channel.
#include "fast/channel_solo.h"

#include "fast/channel_mix_block.h"
#include "fast/reverb_block.h"
#include "fast/synth.h"

namespace tickwave {

// As Synth::renderBlock mixes with only this channel heard: a dormant channel's
// block is zeros and adds +0 to both, as adding nothing does.
void ChannelSolo::render(const Synth& synth, int channel, EngineBlock& out) {
  EngineBlock bus{};
  out.fill(0);
  mixChannelBlock(synth.channelBlock(channel), synth.channelReverbSend(channel), bus.data(),
                  out.data());
  processReverbBlock(reverbs, bus.data(), out.data());
}

}  // namespace tickwave
