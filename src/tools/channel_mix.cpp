// A mix of some of the sixteen channels: Synth::renderBlock with a channel mask.
#include "tools/channel_mix.h"

#include "synth/flush_denormal.h"
#include "synth/numbers.h"
#include "synth/synth.h"

namespace tickwave {

const float* renderBlockOfChannels(Synth& synth, ChannelMask mask) {
  synth.dispatchDueEvents();
  synth.master.fill(0);
  synth.reverbBus.fill(0);
  for (int c = 0; c < channelCount; ++c) {
    Channel& channel = synth.channels[c];
    // A channel with a negative countdown is neither rendered nor mixed.
    if (channel.activityCountdown < 0) continue;
    synth.channelOut.fill(0);
    channel.render(synth.oscillatorShared, synth.channelOut.data());
    // Rendering comes before the mask test, so a left-out channel's state and its use of the
    // shared oscillator state advance as in the full mix.
    if ((mask >> c & 1) == 0) continue;  // rendered, not heard
    for (int i = 0; i < 2 * blockFrames; ++i) {
      const float v = flushDenormal(synth.channelOut[i]);
      synth.reverbBus[i] =
          toSingle(synth.reverbBus[i] + static_cast<double>(synth.reverbSend[c]) * v);
      synth.master[i] = synth.master[i] + v;
    }
  }
  for (int i = 0; i < 2 * blockFrames; ++i) {
    // Samples are interleaved, so even indices go through reverbs[0] and odd indices through
    // reverbs[1].
    synth.master[i] = synth.master[i] + synth.reverbs[i % 2].process(synth.reverbBus[i]);
  }
  // Each rendered block advances the sequencer by one tick.
  synth.sequencer->currentTick = synth.sequencer->currentTick + 1;
  return synth.master.data();
}

}  // namespace tickwave
