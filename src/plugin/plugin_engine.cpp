// The instrument plugin's core, free of any plugin framework: the engine at 44,100 Hz driven
// by timed MIDI messages and parameter changes, rendering any host block size.
#include "plugin/plugin_engine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "audio/float_sample.h"
#include "midi/event_block.h"
#include "plugin/exact_float_mode.h"

namespace tickwave {

// The engine keeps its default of one render thread: the process call never
// waits for another thread (the sound is the same with two).
PluginEngine::PluginEngine()
    : synth_(std::make_unique<Synth>()),
      pristine_(std::make_unique<EngineState>(synth_->saveState())),
      slotTables_(std::make_unique<std::array<ChannelTables, channelCount>>()) {
  for (int i = 0; i < pluginParamCount; ++i) {
    values_[i].store(synth_->instrument(paramChannel(i))[paramIndexInBlock(i)]);
  }
}

void PluginEngine::setParameter(int index, uint8_t value) {
  if (index < 0 || index >= pluginParamCount) return;
  if (values_[index].exchange(value, std::memory_order_relaxed) == value) return;
  changed_[index].store(true, std::memory_order_release);
  anyChanged_.store(true, std::memory_order_release);
}

uint8_t PluginEngine::parameter(int index) const {
  if (index < 0 || index >= pluginParamCount) return 0;
  return values_[index].load(std::memory_order_relaxed);
}

void PluginEngine::process(float* left, float* right, uint32_t frames, const TimedMidi* events,
                           uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) queueMidi(position_ + events[i].frame, events[i]);
  render(left, right, frames);
}

void PluginEngine::setTimeline(const HostTimeline& timeline) {
  if (!timeline.valid || !timeline.playing) {
    anchored_ = false;  // the grid runs on from where it is
    return;
  }
  if (anchored_ && timeline.frame == timelineNext_) return;
  anchored_ = true;
  timelineNext_ = timeline.frame;
  // Song frame F is now frame position_: block b of the song starts at
  // gridOrigin_ + 64 b. The block holding F is rendered next and heard from
  // F's place in it on.
  gridOrigin_ = position_ - timeline.frame;
  const int64_t block = eventBlock(timeline.frame + 1) - 1;  // floor(F / 64)
  nextBlockStart_ = gridOrigin_ + block * blockFrames;
  skipTo_ = static_cast<int>(position_ - nextBlockStart_);
  blockIndex_ = blockFrames;
}

void PluginEngine::push(const Queued& entry) {
  if (queueCount_ == queueCapacity) {
    droppedMessages_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  queue_[(queueHead_ + queueCount_) % queueCapacity] = entry;
  ++queueCount_;
}

void PluginEngine::queueMidi(int64_t frame, const TimedMidi& message) {
  if (message.size != 3) return;  // notes and controllers are three bytes
  push({frame, QueuedKind::Midi, {message.bytes[0], message.bytes[1], message.bytes[2]}});
}

void PluginEngine::queueParameter(int64_t frame, int index, uint8_t value) {
  if (index < 0 || index >= pluginParamCount) return;
  push({frame,
        QueuedKind::Parameter,
        {static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index & 0xFF), value}});
}

void PluginEngine::queueParameterChanges(int64_t frame) {
  if (!anyChanged_.exchange(false, std::memory_order_acquire)) return;
  for (int i = 0; i < pluginParamCount; ++i) {
    if (changed_[i].exchange(false, std::memory_order_acquire)) {
      queueParameter(frame, i, values_[i].load(std::memory_order_relaxed));
    }
  }
}

void PluginEngine::render(float* left, float* right, uint32_t frames) {
  const ExactFloatMode mode;
  uint32_t done = 0;
  while (done < frames) {
    if (blockIndex_ == blockFrames) {
      startBlock();
      blockIndex_ = std::exchange(skipTo_, 0);
    }
    const uint32_t n =
        std::min<uint32_t>(frames - done, static_cast<uint32_t>(blockFrames - blockIndex_));
    for (uint32_t f = 0; f < n; ++f) {
      left[done + f] = floatSample(block_[2 * (blockIndex_ + f)]);
      right[done + f] = floatSample(block_[2 * (blockIndex_ + f) + 1]);
    }
    done += n;
    blockIndex_ += static_cast<int>(n);
  }
  position_ += frames;
  if (anchored_) timelineNext_ += frames;
}

void PluginEngine::startBlock() {
  takeRestoredState();
  takeParameterChanges();
  // Host values timed within a call act as the block's other host changes
  // and go in before its messages; NRPN changes follow in the MIDI order.
  const int64_t thisBlock = (nextBlockStart_ - gridOrigin_) / blockFrames;
  uint16_t instruments = 0;
  while (queueCount_ > 0 && eventBlock(queue_[queueHead_].frame - gridOrigin_) <= thisBlock) {
    const Queued& e = queue_[queueHead_];
    if (e.kind == QueuedKind::Parameter) {
      const int index = e.bytes[0] << 8 | e.bytes[1];
      values_[index].store(e.bytes[2], std::memory_order_relaxed);
      applyHostValue(index, e.bytes[2], instruments);
    } else {
      MidiAction action;
      if (midi_.receive(e.bytes, 3, action)) {
        const auto bit = static_cast<uint16_t>(1u << action.channel);
        if (action.kind == MidiActionKind::NoteOn) played_ = static_cast<uint16_t>(played_ | bit);
        // Told to the host once, at the block the change is heard from.
        if (action.kind == MidiActionKind::ParamChange) {
          reportControllerChange(action.channel * paramCount + action.data0, action.data1);
        }
      }
    }
    queueHead_ = (queueHead_ + 1) % queueCapacity;
    --queueCount_;
  }
  loadEditedInstruments(instruments);
  midi_.deliver(*synth_);
  for (int c = 0; c < channelCount; ++c) {
    if (rebuilt_ >> c & 1) synth_->buildTables(c);
  }
  rebuilt_ = 0;
  droppedActions_.store(midi_.block().dropped, std::memory_order_relaxed);
  synth_->setHeardChannels(heard_.load(std::memory_order_relaxed));
  block_ = synth_->renderBlock();
  meterChannels();
  nextBlockStart_ += blockFrames;
}

void PluginEngine::meterChannels() {
  for (int c = 0; c < channelCount; ++c) {
    float peak = 0;
    const float* block = synth_->channelBlock(c);
    for (int i = 0; i < 2 * blockFrames; ++i) {
      peak = std::max(peak, std::fabs(floatSample(block[i])));  // 1: the output's full scale
    }
    std::atomic<float>& level = levels_[static_cast<size_t>(c)];
    // Below -100 dB the meter reads 0, so a silent channel's level stops changing.
    const float fallen = level.load(std::memory_order_relaxed) * levelFall_;
    level.store(std::max(peak, fallen < 1e-5f ? 0.0f : fallen), std::memory_order_relaxed);
  }
}

// A controller's value becomes the parameter's latest, unless a state waits
// to be taken (it replaces the value, in the engine as here); the host is told
// through takeControllerChange.
void PluginEngine::reportControllerChange(int index, uint8_t value) {
  if (!slotBusy_.test_and_set(std::memory_order_acquire)) {
    if (!slotFull_.load(std::memory_order_relaxed)) {
      values_[index].store(value, std::memory_order_relaxed);
    }
    slotBusy_.clear(std::memory_order_release);
  }
  if (changesCount_ == controllerChangeCapacity) {
    droppedChanges_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  changesOut_[(changesHead_ + changesCount_) % controllerChangeCapacity] = {
      static_cast<int16_t>(index), value};
  ++changesCount_;
}

bool PluginEngine::takeControllerChange(int& index, uint8_t& value) {
  if (changesCount_ == 0) return false;
  const ControllerChange& c = changesOut_[changesHead_];
  index = c.index;
  value = c.value;
  changesHead_ = (changesHead_ + 1) % controllerChangeCapacity;
  --changesCount_;
  return true;
}

namespace {

// Waveform and Harmonic1-4: the bytes the channel's tables are built from.
bool shapesTables(int indexInBlock) {
  switch (static_cast<ParamId>(indexInBlock)) {
    case ParamId::Waveform:
    case ParamId::Harmonic1:
    case ParamId::Harmonic2:
    case ParamId::Harmonic3:
    case ParamId::Harmonic4:
      return true;
    default:
      return false;
  }
}

}  // namespace

// On a channel that has played, host changes go in with the block's MIDI
// messages, as parameter changes by NRPN would, so they take their place in a
// song tick's order. On a channel that has not played since the start, the
// last reset or state, they are its instrument: the whole block is applied
// again as a song's load applies it, so that values that depend on others
// (the pitch LFO's per-oscillator rates on UnisonCount, the tables on
// Waveform and the harmonics) are those of a song with that instrument. A
// host's Waveform or harmonic on a played channel also has its tables built
// again before the block renders, as a load with that instrument would have
// them: a song's event (and an NRPN change) of those bytes is not heard.
void PluginEngine::applyHostValue(int index, uint8_t value, uint16_t& instruments) {
  const int channel = paramChannel(index);
  if ((played_ >> channel & 1) == 0) {
    if ((instruments >> channel & 1) == 0) edited_[channel] = synth_->instrument(channel);
    edited_[channel][paramIndexInBlock(index)] = value;
    instruments = static_cast<uint16_t>(instruments | 1u << channel);
    return;
  }
  if (paramIndexInBlock(index) == 0) return;  // Reserved: the engine ignores it
  midi_.changeParameter(channel, paramIndexInBlock(index), value);
  if (shapesTables(paramIndexInBlock(index))) {
    rebuilt_ = static_cast<uint16_t>(rebuilt_ | 1u << channel);
  }
}

void PluginEngine::takeParameterChanges() {
  if (!anyChanged_.exchange(false, std::memory_order_acquire)) return;
  uint16_t instruments = 0;
  for (int i = 0; i < pluginParamCount; ++i) {
    if (!changed_[i].exchange(false, std::memory_order_acquire)) continue;
    applyHostValue(i, values_[i].load(std::memory_order_relaxed), instruments);
  }
  loadEditedInstruments(instruments);
}

void PluginEngine::loadEditedInstruments(uint16_t instruments) {
  for (int c = 0; c < channelCount; ++c) {
    if (instruments >> c & 1) synth_->loadInstrument(c, edited_[c]);
  }
}

void PluginEngine::takeRestoredState() {
  if (!slotFull_.load(std::memory_order_acquire)) return;
  if (slotBusy_.test_and_set(std::memory_order_acquire)) return;  // being written: next block
  for (int c = 0; c < channelCount; ++c) {
    synth_->loadInstrument(c, slot_.params[c], (*slotTables_)[c].data());
  }
  slotFull_.store(false, std::memory_order_relaxed);
  slotBusy_.clear(std::memory_order_release);
  played_ = 0;
}

void PluginEngine::reset() {
  std::array<InstrumentParams, channelCount> kept;
  for (int c = 0; c < channelCount; ++c) kept[c] = synth_->instrument(c);
  synth_->restoreState(*pristine_);
  for (int c = 0; c < channelCount; ++c) synth_->loadInstrument(c, kept[c]);
  midi_.reset();
  queueHead_ = 0;
  queueCount_ = 0;
  changesHead_ = 0;
  changesCount_ = 0;
  position_ = 0;
  nextBlockStart_ = 0;
  gridOrigin_ = 0;
  blockIndex_ = blockFrames;
  skipTo_ = 0;
  anchored_ = false;
  played_ = 0;
}

PluginOverflows PluginEngine::overflows() const {
  return {droppedMessages_.load(std::memory_order_relaxed),
          droppedActions_.load(std::memory_order_relaxed),
          droppedChanges_.load(std::memory_order_relaxed)};
}

std::string PluginEngine::state() const {
  const std::lock_guard<std::mutex> writer(stateWriter_);
  Instruments instruments;
  instruments.names = names_;
  for (int i = 0; i < pluginParamCount; ++i) {
    instruments.params[paramChannel(i)][paramIndexInBlock(i)] = parameter(i);
  }
  return instrumentsToText(instruments);
}

bool PluginEngine::setState(std::string_view text, std::string& message) {
  Instruments parsed;
  if (!instrumentsFromText(text, parsed, message)) return false;
  const std::lock_guard<std::mutex> writer(stateWriter_);
  // Built here, not on the audio thread; the table layout they follow never
  // changes.
  auto tables = std::make_unique<std::array<ChannelTables, channelCount>>();
  for (int c = 0; c < channelCount; ++c) {
    synth_->buildTablesInto(c, parsed.params[c], (*tables)[c].data());
  }
  while (slotBusy_.test_and_set(std::memory_order_acquire)) {
  }
  *slotTables_ = *tables;
  slot_ = parsed;
  names_ = parsed.names;
  // The restored values are the host's values from now on; changes made
  // before this one and not yet taken are dropped with the old state.
  for (int i = 0; i < pluginParamCount; ++i) {
    changed_[i].store(false, std::memory_order_relaxed);
    values_[i].store(parsed.params[paramChannel(i)][paramIndexInBlock(i)],
                     std::memory_order_relaxed);
  }
  slotFull_.store(true, std::memory_order_relaxed);
  slotBusy_.clear(std::memory_order_release);
  return true;
}

}  // namespace tickwave
