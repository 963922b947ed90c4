// The passes of a block: oscillators advanced, voices filtered, channels filtered;
// on one render thread, or shared out between two.
#include "fast/channel_filter_batch.h"
#include "fast/render_context.h"
#include "fast/synth.h"

namespace tickwave {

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

void Synth::runPass(Share* shares, bool split, void (*pass)(void*)) {
  if (!split) {
    shares[0].next = 0;
    pass(&shares[0]);
    return;
  }
  // post publishes the reset; wait makes both shares' writes visible here.
  nextClaim.store(0, std::memory_order_relaxed);
  worker->post(pass, &shares[1]);
  pass(&shares[0]);
  worker->wait();
}

void Synth::advanceOscillatorsPass(void* part) {
  Share& share = *static_cast<Share*>(part);
  Synth& synth = *share.synth;
  OscillatorBatch& batch = share.context->oscillatorBatch;
  batch.clear();
  if (!share.split) {
    // One share: channel by channel, and every row advances at once.
    for (Channel& channel : synth.channels) {
      if (channel.activityCountdown >= 0) channel.startVoices(*share.context);
    }
    batch.advance(share.context->sineTable);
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
    const int first = batch.count;
    if (!voice.startBlock(*share.context)) continue;
    batch.advance(share.context->sineTable, first);
    synth.voiceDraws[u] = voice.countNoiseDraws();
  }
}

void Synth::placeNoise() {
  uint32_t state = context->noiseState;
  for (int c = 0; c < channelCount; ++c) {
    noiseStart[c] = state;
    uint32_t draws = 0;
    for (int v = 0; v < voiceCount; ++v)
      draws += static_cast<uint32_t>(voiceDraws[c * voiceCount + v]);
    // state * noiseMultiplier^draws, by squaring.
    uint32_t factor = noiseMultiplier;
    for (uint32_t n = draws; n != 0; n >>= 1) {
      if (n & 1u) state = state * factor;
      factor = factor * factor;
    }
  }
  noiseEnd = state;
}

void Synth::filterVoicesPass(void* part) {
  Share& share = *static_cast<Share*>(part);
  Synth& synth = *share.synth;
  RenderContext& context = *share.context;
  VoiceFilterBatch<maxVoiceRows>& batch = context.voiceFilters;
  batch.clear();
  int taken[channelCount];
  int takenCount = 0;
  int firstRow[channelCount];
  int rowCount[channelCount];
  for (int c; (c = synth.claim(share)) < channelCount;) {
    synth.filterNeeded[c] = false;
    Channel& channel = synth.channels[c];
    if (channel.activityCountdown < 0) continue;
    taken[takenCount++] = c;
    firstRow[c] = batch.count;
    if (share.split) context.noiseState = synth.noiseStart[c];
    channel.finishVoices(context);
    rowCount[c] = batch.count - firstRow[c];
  }
  batch.run();
  for (int i = 0; i < takenCount; ++i) {
    const int c = taken[i];
    synth.filterNeeded[c] =
        synth.channels[c].shapeFilterInput(batch, firstRow[c], rowCount[c], synth.filterInput[c]);
  }
}

void Synth::runChannelFilters() {
  Biquad* lowPass[channelCount];
  Biquad* highPass[channelCount];
  const float* input[channelCount];
  int count = 0;
  for (int c = 0; c < channelCount; ++c) {
    filterRow[c] = -1;
    if (!filterNeeded[c]) continue;
    lowPass[count] = &channels[c].lowPassFilter;
    highPass[count] = &channels[c].highPassFilter;
    input[count] = filterInput[c];
    filterRow[c] = count++;
  }
  if (count != 0) filterChannelBatch(lowPass, highPass, count, input, filtered);
}

}  // namespace tickwave
