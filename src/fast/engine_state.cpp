// The engine's sounding state at a block boundary, as a value: saved, copied and restored to go on
// later.
#include "fast/engine_state.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "fast/render_context.h"
#include "fast/saved_engine.h"
#include "fast/synth.h"

namespace tickwave {

namespace {

SavedEchoLine saveEchoLine(const EchoLine& line) {
  // The samples in use up to the last that is not +0.
  int32_t end = line.cleared;
  while (end > 0 && std::bit_cast<uint32_t>(line.buffer[end - 1]) == 0) --end;
  return {line.feedback, line.filterStore, line.dampNew,
          line.dampOld,  line.length,      line.position,
          line.cleared,  line.quietWrites, {line.buffer.begin(), line.buffer.begin() + end}};
}

void restoreEchoLine(const SavedEchoLine& saved, EchoLine& line) {
  line.feedback = saved.feedback;
  line.filterStore = saved.filterStore;
  line.dampNew = saved.dampNew;
  line.dampOld = saved.dampOld;
  line.length = saved.length;
  line.position = saved.position;
  // The part in use is silent past the saved samples; past it nothing is read
  // before it is cleared (setLength clears from `cleared` on).
  const auto end = std::copy(saved.samples.begin(), saved.samples.end(), line.buffer.begin());
  // Zeroes the trimmed +0 tail from the end of the saved samples up to saved.cleared. end never
  // passes cleared, because the saved samples stop at or before it.
  std::fill(end, line.buffer.begin() + saved.cleared, 0.0f);
  line.cleared = saved.cleared;
  line.quietWrites = saved.quietWrites;
}

SavedChannel saveChannel(const Channel& channel) {
  SavedChannel saved;
  saved.distortionMix = channel.distortionMix;
  saved.drive = channel.drive;
  saved.activityCountdown = channel.activityCountdown;
  saved.voices = channel.voices;
  // blockBatch and the table pointers are cleared, so the saved voices hold no pointers into a
  // live channel; restoreChannel points the tables again.
  for (Voice& voice : saved.voices) {
    voice.blockBatch = nullptr;
    for (Oscillator& osc : voice.oscillators) std::fill_n(osc.tables, tableCount, nullptr);
  }
  saved.echoLeft = saveEchoLine(channel.delayLeft);
  saved.echoRight = saveEchoLine(channel.delayRight);
  saved.gain = channel.gain;
  saved.panLeft = channel.panLeft;
  saved.panRight = channel.panRight;
  std::copy_n(channel.harmonicWeights, 4, saved.harmonicWeights.begin());
  // The sections are copied whole, coefficients, state and design memo alike, so a restored filter
  // keeps its design.
  saved.lowPassFilter = channel.lowPassFilter;
  saved.highPassFilter = channel.highPassFilter;
  saved.noteVoice = channel.noteVoice;
  saved.waveform = channel.waveform;
  saved.voiceSum = channel.voiceSum;
  return saved;
}

void restoreChannel(const SavedChannel& saved, Channel& channel) {
  channel.distortionMix = saved.distortionMix;
  channel.drive = saved.drive;
  channel.activityCountdown = saved.activityCountdown;
  channel.voices = saved.voices;
  // Every oscillator reads the channel's own tables.
  for (Voice& voice : channel.voices) {
    for (Oscillator& osc : voice.oscillators) std::copy_n(channel.tables, tableCount, osc.tables);
  }
  restoreEchoLine(saved.echoLeft, channel.delayLeft);
  restoreEchoLine(saved.echoRight, channel.delayRight);
  channel.gain = saved.gain;
  channel.panLeft = saved.panLeft;
  channel.panRight = saved.panRight;
  std::copy_n(saved.harmonicWeights.begin(), 4, channel.harmonicWeights);
  channel.lowPassFilter = saved.lowPassFilter;
  channel.highPassFilter = saved.highPassFilter;
  channel.noteVoice = saved.noteVoice;
  channel.waveform = saved.waveform;
  channel.voiceSum = saved.voiceSum;
}

}  // namespace

EngineState Synth::saveState() const {
  // The state lives in one heap SavedEngine, held by a shared_ptr inside the returned EngineState.
  auto saved = std::make_shared<SavedEngine>();
  saved->tick = song->currentTick;
  saved->readIndex = song->readIndex;
  // The flag is read with a relaxed load, which asks for no ordering with other memory.
  saved->playing = song->playing.load(std::memory_order_relaxed);
  for (int c = 0; c < channelCount; ++c) saved->channels[c] = saveChannel(channels[c]);
  saved->reverbs = reverbs;
  saved->reverbSend = reverbSend;
  saved->params = params;
  saved->channelOut = channelOut;
  saved->writtenOut = writtenOut;
  // The noise generator state is kept too, so after a restore the voices draw the same noise they
  // would have drawn.
  saved->noiseState = context->noiseState;
  return EngineState(std::move(saved));
}

void Synth::restoreState(const EngineState& state) {
  const SavedEngine& saved = state.saved();
  song->currentTick = saved.tick;
  song->readIndex = saved.readIndex;
  song->playing.store(saved.playing, std::memory_order_relaxed);
  // restoreChannel rewrites each channel in place, leaving its tables, tableLengths and
  // tableStorage as they are.
  for (int c = 0; c < channelCount; ++c) restoreChannel(saved.channels[c], channels[c]);
  reverbs = saved.reverbs;
  reverbSend = saved.reverbSend;
  params = saved.params;
  channelOut = saved.channelOut;
  writtenOut = saved.writtenOut;
  context->noiseState = saved.noiseState;
}

int64_t EngineState::tick() const {
  return saved_->tick;
}

// True when the saved state can go on under next. For every stream and track, next must hold at
// least the events already read, those events must match taken in tick, data0 and data1, and
// next's first unread event must not fall due before the saved tick. For example, 3 events read
// while next holds only 2 gives false.
bool EngineState::fits(const Sequencer& taken, const Sequencer& next) const {
  for (const EventKind kind : eventKinds) {
    const int k = streamIndex(kind);
    for (int t = 0; t < trackCount; ++t) {
      const int32_t read = saved_->readIndex[k][t];
      // A negative count is treated as 0, so any event already read then fails the test below.
      const int32_t nextCount = std::max(next.eventCount[k][t], 0);
      if (read > nextCount) return false;
      for (int32_t i = 0; i < read; ++i) {
        const SongEvent& a = taken.event(kind, t, i);
        const SongEvent& b = next.event(kind, t, i);
        if (a.tick != b.tick || a.data0 != b.data0 || a.data1 != b.data1) return false;
      }
      // The next song's head must not fall due before the tick either.
      if (read < nextCount && next.event(kind, t, read).tick < saved_->tick) return false;
    }
  }
  return true;
}

size_t EngineState::bytes() const {
  // The fixed parts, plus the echo samples saved beyond them at sizeof(float) each. With 4-byte
  // floats, 100 left and 50 right samples add 600 bytes.
  size_t total = sizeof *this + sizeof(SavedEngine);
  for (const SavedChannel& channel : saved_->channels) {
    total += (channel.echoLeft.samples.size() + channel.echoRight.samples.size()) * sizeof(float);
  }
  return total;
}

}  // namespace tickwave
