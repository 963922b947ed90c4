// The instrument plugin's core, free of any plugin framework: the engine at 44,100 Hz driven
// by timed MIDI messages and parameter changes, rendering any host block size.
#include "plugin/plugin_engine.h"

#include <algorithm>

#include "audio/float_sample.h"
#include "plugin/exact_float_mode.h"

namespace tickwave {

// The engine keeps its default of one render thread: the process call never
// waits for another thread (the sound is the same with two).
PluginEngine::PluginEngine() : synth_(std::make_unique<Synth>()) {
  for (int i = 0; i < pluginParamCount; ++i) {
    values_[i].store(synth_->params[paramChannel(i)][paramIndexInBlock(i)]);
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

void PluginEngine::queueMidi(int64_t frame, const TimedMidi& message) {
  if (message.size != 3) return;  // notes and controllers are three bytes
  if (queueCount_ == queueCapacity) {
    ++dropped_;
    return;
  }
  QueuedMidi& e = queue_[(queueHead_ + queueCount_) % queueCapacity];
  e.frame = frame;
  std::copy(message.bytes, message.bytes + 3, e.bytes);
  ++queueCount_;
}

void PluginEngine::render(float* left, float* right, uint32_t frames) {
  const ExactFloatMode mode;
  uint32_t done = 0;
  while (done < frames) {
    if (blockIndex_ == blockFrames) startBlock();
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
}

void PluginEngine::startBlock() {
  takeRestoredState();
  takeParameterChanges();
  uint16_t controlled = 0;  // channels whose controllers may have set a parameter
  while (queueCount_ > 0 && queue_[queueHead_].frame <= nextBlockStart_) {
    const QueuedMidi& e = queue_[queueHead_];
    midi_.receive(e.bytes, 3);
    const auto bit = static_cast<uint16_t>(1u << (e.bytes[0] & 0x0F));
    if ((e.bytes[0] & 0xF0) == 0xB0) controlled |= bit;
    if ((e.bytes[0] & 0xF0) == 0x90 && e.bytes[2] != 0) played_ |= bit;
    queueHead_ = (queueHead_ + 1) % queueCapacity;
    --queueCount_;
  }
  midi_.deliver(*synth_);
  for (int channel = 0; channel < channelCount; ++channel) {
    if ((controlled >> channel & 1) == 0) continue;
    for (int i = 0; i < paramCount; ++i) {
      values_[channel * paramCount + i].store(synth_->params[channel][i],
                                              std::memory_order_relaxed);
    }
  }
  block_ = synth_->renderBlock();
  nextBlockStart_ += blockFrames;
  blockIndex_ = 0;
}

// On a channel that has played, host changes go in with the block's MIDI
// messages, as parameter changes by NRPN would, so they take their place in a
// song tick's order. On a channel that has not played since the start, the
// last reset or state, they are its instrument: the whole block is applied
// again as a song's load applies it, so that values that depend on others
// (the pitch LFO's per-oscillator rates on UnisonCount, the tables on
// Waveform and the harmonics) are those of a song with that instrument.
void PluginEngine::takeParameterChanges() {
  if (!anyChanged_.exchange(false, std::memory_order_acquire)) return;
  uint16_t instruments = 0;  // channels whose block is applied again
  for (int i = 0; i < pluginParamCount; ++i) {
    if (!changed_[i].exchange(false, std::memory_order_acquire)) continue;
    const int channel = paramChannel(i);
    const uint8_t value = values_[i].load(std::memory_order_relaxed);
    if ((played_ >> channel & 1) == 0) {
      synth_->params[channel][paramIndexInBlock(i)] = value;
      instruments = static_cast<uint16_t>(instruments | 1u << channel);
      continue;
    }
    if (paramIndexInBlock(i) == 0) continue;  // Reserved: the engine ignores it
    midi_.changeParameter(channel, paramIndexInBlock(i), value);
  }
  for (int c = 0; c < channelCount; ++c) {
    if (instruments >> c & 1) synth_->applyAllParams(c);
  }
}

void PluginEngine::takeRestoredState() {
  if (!slotFull_.load(std::memory_order_acquire)) return;
  if (slotBusy_.test_and_set(std::memory_order_acquire)) return;  // being written: next block
  synth_->params = slot_.params;
  slotFull_.store(false, std::memory_order_relaxed);
  slotBusy_.clear(std::memory_order_release);
  for (int c = 0; c < channelCount; ++c) synth_->applyAllParams(c);
  played_ = 0;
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
  while (slotBusy_.test_and_set(std::memory_order_acquire)) {
  }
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
