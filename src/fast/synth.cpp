// The engine: construction, event dispatch and the block renderer.
#include "fast/synth.h"

#include "fast/channel_mix_block.h"
#include "fast/render_context.h"
#include "fast/reverb_block.h"
#include "fast/wavetable_builder.h"

namespace tickwave {

Synth::Synth() : song(std::make_unique<Sequencer>()), context(std::make_unique<RenderContext>()) {
  for (int c = 0; c < channelCount; ++c) {
    params[c] = defaultParams;
    applyAllParams(c);
  }
}

Synth::~Synth() = default;

uint32_t Synth::noiseState() const {
  return context->noiseState;
}

void Synth::applyAllParams(int channel) {
  for (int index = 0; index < paramCount; ++index) {
    setParameter(channel, index, params[channel][index]);
  }
  buildTables(channel);
}

void Synth::buildTables(int channel) {
  Channel& ch = channels[channel];
  buildWavetables(ch.tables, ch.tableLengths, ch.waveform, ch.harmonicWeights);
}

void Synth::dispatchDueEvents() {
  DueEvent e;
  while (song->nextDueEvent(e)) {
    switch (e.kind) {
      case EventKind::NoteOn:
        noteOn(e.track, e.data0);
        break;
      case EventKind::NoteOff:
        noteOff(e.track, e.data0);
        break;
      case EventKind::ParamChange:
        setParameter(e.track, e.data0, e.data1);
        break;
    }
  }
}

void Synth::noteOn(int channel, uint8_t note) {
  channels[channel].noteOn(note);
  if (listener.notify) listener.notify(listener.userData, 1, channel, note);
}

void Synth::noteOff(int channel, uint8_t note) {
  int32_t& voice = channels[channel].noteVoice[note];
  if (voice != -1) {
    channels[channel].voices[voice].ampEnv.release();
    voice = -1;
  }
  if (listener.notify) listener.notify(listener.userData, 0, channel, note);
}

const float* Synth::renderBlock() {
  dispatchDueEvents();
  master.fill(0);
  reverbBus.fill(0);

  // Every sounding voice's oscillators advance together; their tables and
  // noise are then read channel by channel and voice by voice. Each channel
  // starts where the channels before it leave the noise generator, so
  // the channels may be split between two threads and still draw the same
  // values.
  const bool split = useWorker();
  Share shares[2] = {{this, context.get(), split}, {this, workerContext.get(), split}};
  runPass(shares, split, advanceOscillatorsPass);
  if (split) placeNoise();
  runPass(shares, split, filterVoicesPass);
  if (split) context->noiseState = noiseEnd;
  runChannelFilters();

  for (int c = 0; c < channelCount; ++c) {
    Channel& channel = channels[c];
    float* out = channelOut[c].data();
    const ChannelMask bit = static_cast<ChannelMask>(1u << c);
    if (channel.activityCountdown < 0) {  // dormant: adds nothing
      if (writtenOut & bit) channelOut[c].fill(0);
      writtenOut &= static_cast<ChannelMask>(~bit);
      continue;
    }
    channel.finish(filterRow[c] < 0 ? nullptr : filtered[filterRow[c]], out);
    writtenOut |= bit;
    if ((heard >> c & 1) == 0) continue;
    mixChannelBlock(out, reverbSend[c], reverbBus.data(), master.data());
  }
  processReverbBlock(reverbs, reverbBus.data(), master.data());
  song->currentTick = song->currentTick + 1;
  return master.data();
}

void Synth::setRenderThreads(int count) {
  if (count >= 2 && !worker) {
    workerContext = std::make_unique<RenderContext>();
    worker = std::make_unique<RenderWorker>();
  }
  if (count < 2) {
    worker.reset();
    workerContext.reset();
  }
}

}  // namespace tickwave
