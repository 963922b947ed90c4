// A channel heard alone, beside the engine's own mix of every channel.
#pragma once

#include <array>

#include "core/engine_block.h"
#include "fast/reverb.h"

namespace tickwave {

class Synth;

// What the engine would render with only one channel heard, from the block it
// rendered with all of them: the channel's own output plus what its reverb send
// makes of a pair of reverberators. The reverberators are linear and start
// silent, so a pair of its own per channel gives that channel's share of the
// reverb exactly; the mix and the reverb are the engine's own block forms, so
// the solo equals a render with only the channel heard, bit for bit.
class ChannelSolo {
 public:
  // After synth.renderBlock(): the channel's solo of that block into out. Call
  // it for every block, so the reverberators follow the channel.
  void render(const Synth& synth, int channel, EngineBlock& out);

 private:
  std::array<Reverb, 2> reverbs;  // left, right
};

}  // namespace tickwave
