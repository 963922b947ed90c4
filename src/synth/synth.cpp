// The engine: construction, event dispatch and the block renderer.
#include "synth/synth.h"

#include "synth/flush_denormal.h"
#include "synth/numbers.h"
#include "synth/wavetable_builder.h"

namespace tickwave {

namespace {

// The low-pass and high-pass sections of count channels, one lane per channel,
// side by side: output[k] is channel k's input[k] through both, flushed.
template <int Lanes>
void filterChannels(Channel* const* channel, int count, const float (*input)[blockFrames],
                    float (*output)[blockFrames]) {
  BiquadLanes<Lanes> lowPass;
  BiquadLanes<Lanes> highPass;
  float x[blockFrames][Lanes] = {};
  for (int k = 0; k < count; ++k) {
    lowPass.load(k, channel[k]->filterA);
    highPass.load(k, channel[k]->filterB);
    for (int j = 0; j < blockFrames; ++j) x[j][k] = input[k][j];
  }
  // Each frame passes the low-pass and then the high-pass section; the two
  // feedback loops are separate, so they overlap too.
  float y[blockFrames][Lanes];
  for (int j = 0; j < blockFrames; ++j) {
    float a[Lanes];
    lowPass.step(x[j], a);
    highPass.step(a, y[j]);
  }
  for (int k = 0; k < count; ++k) {
    lowPass.store(k, channel[k]->filterA);
    highPass.store(k, channel[k]->filterB);
    for (int j = 0; j < blockFrames; ++j) output[k][j] = flushDenormal(y[j][k]);
  }
}

}  // namespace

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

  // Every sounding voice's oscillators advance together; their tables and noise
  // are then read channel by channel and voice by voice, the order in which
  // they draw from the shared noise generator.
  OscillatorLanes& oscillators = oscillatorShared.oscillatorLanes;
  oscillators.clear();
  int laneCount[channelCount];
  for (int c = 0; c < channelCount; ++c) {
    if (channels[c].activityCountdown < 0) continue;  // dormant: costs one comparison
    laneCount[c] = channels[c].startVoices(oscillators);
  }
  oscillators.advance(oscillatorShared.sineTable);
  VoiceFilterLanes<maxVoiceLanes>& lanes = oscillatorShared.voiceFilters;
  lanes.clear();
  int firstLane[channelCount];
  for (int c = 0; c < channelCount; ++c) {
    if (channels[c].activityCountdown < 0) continue;
    firstLane[c] = lanes.count;
    channels[c].finishVoices(oscillatorShared);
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
  Channel* filtering[channelCount];
  int count = 0;
  for (int c = 0; c < channelCount; ++c) {
    filterLane[c] = -1;
    Channel& channel = channels[c];
    if (channel.activityCountdown < 0) continue;
    if (channel.shapeFilterInput(oscillatorShared.voiceFilters, firstLane[c], laneCount[c],
                                 filterInput[count])) {
      filtering[count] = &channel;
      filterLane[c] = count++;
    }
  }
  // As few lanes as hold the channels: an unused lane costs as much as a used one.
  if (count == 0) return;
  if (count <= 4) {
    filterChannels<4>(filtering, count, filterInput, filtered);
  } else if (count <= 8) {
    filterChannels<8>(filtering, count, filterInput, filtered);
  } else {
    filterChannels<channelCount>(filtering, count, filterInput, filtered);
  }
}

}  // namespace tickwave
