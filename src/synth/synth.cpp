// The engine: construction, event dispatch and the block renderer.
#include "synth/synth.h"

#include "synth/flush_denormal.h"
#include "synth/numbers.h"
#include "synth/wavetable_builder.h"

namespace tickwave {

Synth::Synth() : sequencer(std::make_unique<Sequencer>()) {
  for (int c = 0; c < channelCount; ++c) {
    params[c] = defaultParams;
    applyAllParams(c);
  }
}

void Synth::applyAllParams(int channel) {
  for (int index = 0; index < paramCount; ++index) {
    setParameter(channel, index, params[channel][index]);
  }
  Channel& ch = channels[channel];
  buildWavetables(ch.tables, ch.tableLengths, ch.waveform, ch.harmonicWeights);
}

void Synth::dispatchDueEvents() {
  DueEvent e;
  while (sequencer->nextDueEvent(e)) {
    Channel& channel = channels[e.track];
    switch (e.kind) {
      case NoteOn:
        channel.noteOn(e.data0);
        if (listener.notify) listener.notify(listener.userData, 1, e.track, e.data0);
        break;
      case NoteOff: {
        // Releases whatever the recorded voice plays now, whatever its stage.
        int32_t& voice = channel.noteVoice[e.data0];
        if (voice != -1) {
          channel.voices[voice].ampEnv.release();
          voice = -1;
        }
        if (listener.notify) listener.notify(listener.userData, 0, e.track, e.data0);
        break;
      }
      case ParamChange:
        setParameter(e.track, e.data0, e.data1);
        break;
      default:
        break;
    }
  }
}

const float* Synth::renderBlock() {
  dispatchDueEvents();
  master.fill(0);
  reverbBus.fill(0);
  for (int c = 0; c < channelCount; ++c) {
    Channel& channel = channels[c];
    if (channel.activityCountdown < 0) continue;  // dormant: costs one comparison
    channelOut.fill(0);
    channel.render(oscillatorShared, channelOut.data());
    if ((heardChannels >> c & 1) == 0) continue;
    for (int i = 0; i < 2 * blockFrames; ++i) {
      const float v = flushDenormal(channelOut[i]);
      reverbBus[i] = toSingle(reverbBus[i] + static_cast<double>(reverbSend[c]) * v);
      master[i] = master[i] + v;
    }
  }
  // Each reverberator advances one sample per frame, left then right.
  for (int i = 0; i < 2 * blockFrames; ++i) {
    master[i] = master[i] + reverbs[i % 2].process(reverbBus[i]);
  }
  sequencer->currentTick = sequencer->currentTick + 1;
  return master.data();
}

}  // namespace tickwave
