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

  // The oscillators run channel by channel and voice by voice: that is the order
  // in which they draw from the shared noise generator.
  VoiceFilterLanes<maxVoiceLanes>& lanes = oscillatorShared.voiceFilters;
  lanes.clear();
  int firstLane[channelCount];
  int laneCount[channelCount];
  for (int c = 0; c < channelCount; ++c) {
    if (channels[c].activityCountdown < 0) continue;  // dormant: costs one comparison
    firstLane[c] = lanes.count;
    laneCount[c] = channels[c].renderVoices(oscillatorShared, lanes);
  }
  lanes.run();
  runChannelFilters(firstLane, laneCount);

  for (int c = 0; c < channelCount; ++c) {
    Channel& channel = channels[c];
    if (channel.activityCountdown < 0) continue;
    channel.finish(filterLane[c] < 0 ? nullptr : filtered[filterLane[c]], channelOut.data());
    if ((heardChannels >> c & 1) == 0) continue;
    for (int i = 0; i < 2 * blockFrames; ++i) {
      const float v = flushDenormal(channelOut[i]);
      reverbBus[i] = toSingle(reverbBus[i] + static_cast<double>(reverbSend[c]) * v);
      master[i] = master[i] + v;
    }
  }
  processReverbBlock(reverbs, reverbBus.data(), master.data());
  sequencer->currentTick = sequencer->currentTick + 1;
  return master.data();
}

void Synth::runChannelFilters(const int* firstLane, const int* laneCount) {
  // The low-pass and high-pass sections of every channel that needs them, one
  // lane per channel, side by side.
  BiquadLanes<channelCount> lowPass;
  BiquadLanes<channelCount> highPass;
  float x[blockFrames][channelCount] = {};
  int count = 0;
  for (int c = 0; c < channelCount; ++c) {
    filterLane[c] = -1;
    Channel& channel = channels[c];
    if (channel.activityCountdown < 0) continue;
    float input[blockFrames];
    if (!channel.shapeFilterInput(oscillatorShared.voiceFilters, firstLane[c], laneCount[c], input)) {
      continue;
    }
    lowPass.load(count, channel.filterA);
    highPass.load(count, channel.filterB);
    for (int j = 0; j < blockFrames; ++j) x[j][count] = input[j];
    filterLane[c] = count++;
  }
  if (count == 0) return;
  // Each frame passes the low-pass and then the high-pass section; the two
  // feedback loops are separate, so they overlap too.
  float b[blockFrames][channelCount];
  for (int j = 0; j < blockFrames; ++j) {
    float a[channelCount];
    lowPass.step(x[j], a);
    highPass.step(a, b[j]);
  }
  for (int c = 0; c < channelCount; ++c) {
    if (filterLane[c] < 0) continue;
    lowPass.store(filterLane[c], channels[c].filterA);
    highPass.store(filterLane[c], channels[c].filterB);
    for (int j = 0; j < blockFrames; ++j) filtered[filterLane[c]][j] = flushDenormal(b[j][filterLane[c]]);
  }
}

}  // namespace tickwave
