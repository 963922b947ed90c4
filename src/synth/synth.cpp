// The engine: construction, event dispatch and the block renderer.
#include "synth/synth.h"

#include <cstring>

#include "synth/flush_denormal.h"
#include "synth/lane_vectors.h"
#include "synth/numbers.h"
#include "synth/wavetable_builder.h"

namespace tickwave {

namespace {

// The low-pass and high-pass sections of count channels, one lane per channel,
// side by side: output[k] is channel k's input[k] through both, flushed.
template <int Width>
void filterChannels(Channel* const* channel, int count, const float* const* input,
                    float (*output)[blockFrames]) {
  // Sections of doubles fit the registers eight lanes at a time; wider, the
  // compiler moves their state through memory on every frame.
  constexpr int partWidth = Width < 8 ? Width : 8;
  constexpr int parts = Width / partWidth;
  BiquadLanes<partWidth> lowPass[parts];
  BiquadLanes<partWidth> highPass[parts];
  float x[blockFrames][Width] = {};
  for (int k = 0; k < count; ++k) {
    lowPass[k / partWidth].load(k % partWidth, channel[k]->filterA);
    highPass[k / partWidth].load(k % partWidth, channel[k]->filterB);
    for (int j = 0; j < blockFrames; ++j) x[j][k] = input[k][j];
  }
  // Each frame passes the low-pass and then the high-pass section; the
  // feedback loops are separate, so they overlap. The inputs are flushed (and
  // unused lanes 0).
  float y[blockFrames][Width];
  for (int j = 0; j < blockFrames; ++j) {
    for (int p = 0; p < parts; ++p) {
      BiquadLanes<partWidth>::stepSeries(lowPass[p], highPass[p], x[j] + p * partWidth,
                                         y[j] + p * partWidth);
    }
  }
  for (int k = 0; k < count; ++k) {
    lowPass[k / partWidth].store(k % partWidth, channel[k]->filterA);
    highPass[k / partWidth].store(k % partWidth, channel[k]->filterB);
    for (int j = 0; j < blockFrames; ++j) output[k][j] = flushDenormal(y[j][k]);
  }
}

// Adds a channel's block, flushed, to master, and times send to the reverb bus.
void mixChannel(const float* out, float send, float* bus, float* master) {
  using L = Lanes<16>;
  const L::Doubles sends = static_cast<double>(send) - L::Doubles{};  // x - +0 is x, -0 too
  for (int i = 0; i < 2 * blockFrames; i += L::width) {
    L::Floats v;
    L::Floats toBus;
    L::Floats toMaster;
    std::memcpy(&v, out + i, sizeof v);
    std::memcpy(&toBus, bus + i, sizeof toBus);
    std::memcpy(&toMaster, master + i, sizeof toMaster);
    flushDenormalLanes(v);
    L::Doubles sum;
    exactProductSum(sends, TICKWAVE_WIDEN(v, L), TICKWAVE_WIDEN(toBus, L), sum);
    toBus = TICKWAVE_NARROW(sum, L);
    toMaster = toMaster + v;
    std::memcpy(bus + i, &toBus, sizeof toBus);
    std::memcpy(master + i, &toMaster, sizeof toMaster);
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
      case EventKind::NoteOn:
        channel.noteOn(e.data0);
        if (listener.notify) listener.notify(listener.userData, 1, e.track, e.data0);
        break;
      case EventKind::NoteOff: {
        // Releases whatever the recorded voice plays now, whatever its stage.
        int32_t& voice = channel.noteVoice[e.data0];
        if (voice != -1) {
          channel.voices[voice].ampEnv.release();
          voice = -1;
        }
        if (listener.notify) listener.notify(listener.userData, 0, e.track, e.data0);
        break;
      }
      case EventKind::ParamChange:
        setParameter(e.track, e.data0, e.data1);
        break;
    }
  }
}

const float* Synth::renderBlock() {
  dispatchDueEvents();
  master.fill(0);
  reverbBus.fill(0);

  // Every sounding voice's oscillators advance together; their tables and
  // noise are then read channel by channel and voice by voice. Each channel
  // starts where the channels before it leave the shared noise generator, so
  // the channels may be shared out between two threads and still draw the same
  // values.
  const bool split = useWorker();
  Share shares[2] = {{this, &oscillatorShared, split}, {this, workerShared.get(), split}};
  runShares(shares, split, startShare, false);
  if (split) placeNoise();
  runShares(shares, split, voiceShare, true);
  if (split) oscillatorShared.noiseState = noiseEnd;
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
    channel.finish(filterLane[c] < 0 ? nullptr : filtered[filterLane[c]], out);
    writtenOut |= bit;
    if ((heardChannels >> c & 1) == 0) continue;
    mixChannel(out, reverbSend[c], reverbBus.data(), master.data());
  }
  processReverbBlock(reverbs, reverbBus.data(), master.data());
  sequencer->currentTick = sequencer->currentTick + 1;
  return master.data();
}

bool Synth::useWorker() const {
  // Below this many sounding oscillators a block takes a few tens of
  // microseconds, and handing half of it to another thread gains little more
  // than the handing over costs.
  constexpr int workerThreshold = 128;
  if (!worker) return false;
  int load = 0;
  for (const Channel& channel : channels) {
    if (channel.activityCountdown < 0) continue;
    for (const Voice& voice : channel.voices) {
      if (voice.ampEnv.stage != EnvelopeStage::Idle) load += voice.unisonCount;
    }
  }
  return load >= workerThreshold;
}

int Synth::claim(Share& share) {
  if (!share.split) return share.next++;
  return nextClaim.fetch_add(1, std::memory_order_relaxed);
}

void Synth::setRenderThreads(int count) {
  if (count >= 2 && !worker) worker = std::make_unique<RenderWorker>();
  if (count < 2) worker.reset();
}

void Synth::runShares(Share* shares, bool split, void (*pass)(void*), bool lastPass) {
  if (!split) {
    shares[0].next = 0;
    pass(&shares[0]);
    return;
  }
  // post publishes the reset; wait makes both shares' writes visible here.
  nextClaim.store(0, std::memory_order_relaxed);
  worker->post(pass, &shares[1], !lastPass);
  pass(&shares[0]);
  worker->wait();
}

void Synth::startShare(void* context) {
  Share& share = *static_cast<Share*>(context);
  Synth& synth = *share.synth;
  OscillatorLanes& lanes = share.shared->oscillatorLanes;
  lanes.clear();
  if (!share.split) {
    // One share: channel by channel, and every lane advances at once.
    for (Channel& channel : synth.channels) {
      if (channel.activityCountdown >= 0) channel.startVoices(*share.shared);
    }
    lanes.advance(share.shared->sineTable);
    return;
  }
  // Two shares claim single voices, the smallest pieces of this pass, so they
  // finish within a voice of each other. Each voice advances as soon as it is
  // claimed and counts the noise values it will draw.
  for (int u; (u = synth.claim(share)) < channelCount * voiceCount;) {
    synth.voiceDraws[u] = 0;
    Channel& channel = synth.channels[u / voiceCount];
    if (channel.activityCountdown < 0) continue;
    Voice& voice = channel.voices[u % voiceCount];
    const int first = lanes.count;
    if (!voice.startBlock(*share.shared)) continue;
    lanes.advance(share.shared->sineTable, first);
    synth.voiceDraws[u] = voice.countNoiseDraws();
  }
}

void Synth::placeNoise() {
  uint32_t state = oscillatorShared.noiseState;
  for (int c = 0; c < channelCount; ++c) {
    noiseStart[c] = state;
    uint32_t draws = 0;
    for (int v = 0; v < voiceCount; ++v)
      draws += static_cast<uint32_t>(voiceDraws[c * voiceCount + v]);
    // state * 16,807^draws, by squaring.
    uint32_t factor = 16'807u;
    for (uint32_t n = draws; n != 0; n >>= 1) {
      if (n & 1u) state = state * factor;
      factor = factor * factor;
    }
  }
  noiseEnd = state;
}

void Synth::voiceShare(void* context) {
  Share& share = *static_cast<Share*>(context);
  Synth& synth = *share.synth;
  OscillatorShared& shared = *share.shared;
  VoiceFilterLanes<maxVoiceLanes>& lanes = shared.voiceFilters;
  lanes.clear();
  int taken[channelCount];
  int takenCount = 0;
  int firstLane[channelCount];
  int laneCount[channelCount];
  for (int c; (c = synth.claim(share)) < channelCount;) {
    synth.filterNeeded[c] = false;
    Channel& channel = synth.channels[c];
    if (channel.activityCountdown < 0) continue;
    taken[takenCount++] = c;
    firstLane[c] = lanes.count;
    if (share.split) shared.noiseState = synth.noiseStart[c];
    channel.finishVoices(shared);
    laneCount[c] = lanes.count - firstLane[c];
  }
  lanes.run();
  for (int i = 0; i < takenCount; ++i) {
    const int c = taken[i];
    synth.filterNeeded[c] =
        synth.channels[c].shapeFilterInput(lanes, firstLane[c], laneCount[c], synth.filterInput[c]);
  }
}

void Synth::runChannelFilters() {
  Channel* filtering[channelCount];
  const float* input[channelCount];
  int count = 0;
  for (int c = 0; c < channelCount; ++c) {
    filterLane[c] = -1;
    if (!filterNeeded[c]) continue;
    filtering[count] = &channels[c];
    input[count] = filterInput[c];
    filterLane[c] = count++;
  }
  // As few lanes as hold the channels: an unused lane costs as much as a used one.
  if (count == 0) return;
  if (count <= 4) {
    filterChannels<4>(filtering, count, input, filtered);
  } else if (count <= 8) {
    filterChannels<8>(filtering, count, input, filtered);
  } else {
    filterChannels<channelCount>(filtering, count, input, filtered);
  }
}

}  // namespace tickwave
