// A copy of the engine's sounding state at a block boundary, to go on from later.
#include "synth/engine_snapshot.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "synth/synth.h"

namespace tickwave {

namespace {

// A Channel is copied as bytes and its table pointers re-pointed: every part
// of it must be plain data.
static_assert(std::is_trivially_copyable_v<Voice>);
static_assert(std::is_trivially_copyable_v<EchoLine>);
static_assert(std::is_trivially_copyable_v<Biquad>);
static_assert(std::is_trivially_copyable_v<Reverb>);
static_assert(std::is_trivially_copyable_v<EngineBlock>);
static_assert(std::is_trivially_copyable_v<InstrumentParams>);

struct ByteRange {
  size_t offset;
  size_t size;
};

// The parts of a Channel a snapshot leaves out, by offset: the tables and the
// two echo buffers (whose used part is kept apart).
std::array<ByteRange, 3> skippedRanges(const Channel& channel) {
  const auto* base = reinterpret_cast<const std::byte*>(&channel);
  const auto range = [base](const void* p, size_t size) {
    return ByteRange{static_cast<size_t>(static_cast<const std::byte*>(p) - base), size};
  };
  std::array<ByteRange, 3> ranges = {
      range(channel.delayLeft.buffer.data(), sizeof channel.delayLeft.buffer),
      range(channel.delayRight.buffer.data(), sizeof channel.delayRight.buffer),
      range(channel.tableStorage.data(), sizeof channel.tableStorage)};
  std::sort(ranges.begin(), ranges.end(),
            [](const ByteRange& a, const ByteRange& b) { return a.offset < b.offset; });
  return ranges;
}

// Calls copy(offset, size) for each kept piece of a Channel, in order.
template <typename Copy>
void forKeptPieces(const Channel& channel, Copy copy) {
  size_t from = 0;
  for (const ByteRange& skipped : skippedRanges(channel)) {
    copy(from, skipped.offset - from);
    from = skipped.offset + skipped.size;
  }
  copy(from, sizeof(Channel) - from);
}

// Where a byte of a Channel lies in a snapshot's body: its offset less the
// skipped parts before it.
size_t bodyOffset(const Channel& channel, const void* field) {
  const size_t offset = static_cast<size_t>(static_cast<const std::byte*>(field) -
                                            reinterpret_cast<const std::byte*>(&channel));
  size_t skippedBefore = 0;
  for (const ByteRange& skipped : skippedRanges(channel)) {
    if (skipped.offset < offset) skippedBefore += skipped.size;
  }
  return offset - skippedBefore;
}

// Calls visit(slot) for every pointer into the channel's tables: its own and
// those of every oscillator of every voice.
template <typename Channel_, typename Visit>
void forTablePointers(Channel_& channel, Visit visit) {
  for (auto& table : channel.tables) visit(table);
  for (auto& voice : channel.voices) {
    for (auto& oscillator : voice.oscillators) {
      for (auto& table : oscillator.tables) visit(table);
    }
  }
}

// A table pointer as it is stored: 0 for none, else 1 + its offset in floats
// from the start of the channel's table storage.
uintptr_t tableOffset(const float* p, const float* base) {
  return p == nullptr ? 0 : static_cast<uintptr_t>(p - base) + 1;
}

const float* tableAt(uintptr_t offset, const float* base) {
  return offset == 0 ? nullptr : base + (offset - 1);
}

// The samples up to the last that is not +0.
std::vector<float> usedSamples(const float* samples, int32_t count) {
  int32_t end = count;
  while (end > 0) {
    uint32_t bits;
    std::memcpy(&bits, samples + end - 1, sizeof bits);
    if (bits != 0) break;
    --end;
  }
  return {samples, samples + end};
}

void putSamples(const std::vector<float>& saved, int32_t cleared, float* samples) {
  std::copy(saved.begin(), saved.end(), samples);
  std::fill(samples + saved.size(), samples + cleared, 0.0f);
}

template <typename T>
void append(std::vector<std::byte>& bytes, const T& value) {
  const auto* p = reinterpret_cast<const std::byte*>(&value);
  bytes.insert(bytes.end(), p, p + sizeof value);
}

template <typename T>
const std::byte* take(const std::byte* from, T& value) {
  std::memcpy(&value, from, sizeof value);
  return from + sizeof value;
}

}  // namespace

EngineSnapshot::EngineSnapshot(const Synth& synth) {
  tick_ = synth.sequencer->currentTick;
  readIndex_ = synth.sequencer->readIndex;
  playing_ = synth.sequencer->playing.load(std::memory_order_relaxed);
  for (int c = 0; c < channelCount; ++c) {
    const Channel& channel = synth.channels[c];
    ChannelBytes& saved = channels_[c];
    const auto* base = reinterpret_cast<const std::byte*>(&channel);
    forKeptPieces(channel, [&](size_t offset, size_t size) {
      saved.body.insert(saved.body.end(), base + offset, base + offset + size);
    });
    const float* tableBase = channel.tableStorage.data();
    forTablePointers(channel, [&](const auto& slot) {
      const uintptr_t offset = tableOffset(slot, tableBase);
      std::memcpy(saved.body.data() + bodyOffset(channel, &slot), &offset, sizeof offset);
    });
    for (const Voice& voice : channel.voices) {
      // Set again when the voice starts a block; where it pointed is no state.
      const OscillatorBatch* none = nullptr;
      std::memcpy(saved.body.data() + bodyOffset(channel, &voice.blockBatch), &none, sizeof none);
    }
    saved.echoLeft = usedSamples(channel.delayLeft.buffer.data(), channel.delayLeft.cleared);
    saved.echoRight = usedSamples(channel.delayRight.buffer.data(), channel.delayRight.cleared);
  }
  append(engineBytes_, synth.reverbs);
  append(engineBytes_, synth.reverbSend);
  append(engineBytes_, synth.params);
  append(engineBytes_, synth.channelOut);
  noiseState_ = synth.scratch.noiseState;
  writtenOut_ = synth.writtenOut;
}

void EngineSnapshot::restore(Synth& synth) const {
  synth.sequencer->currentTick = tick_;
  synth.sequencer->readIndex = readIndex_;
  synth.sequencer->playing.store(playing_, std::memory_order_relaxed);
  for (int c = 0; c < channelCount; ++c) {
    Channel& channel = synth.channels[c];
    const ChannelBytes& saved = channels_[c];
    auto* base = reinterpret_cast<std::byte*>(&channel);
    const std::byte* from = saved.body.data();
    forKeptPieces(channel, [&](size_t offset, size_t size) {
      std::memcpy(base + offset, from, size);
      from += size;
    });
    putSamples(saved.echoLeft, channel.delayLeft.cleared, channel.delayLeft.buffer.data());
    putSamples(saved.echoRight, channel.delayRight.cleared, channel.delayRight.buffer.data());
    float* tableBase = channel.tableStorage.data();
    forTablePointers(channel, [&](auto& slot) {
      uintptr_t offset;
      std::memcpy(&offset, &slot, sizeof offset);
      slot = const_cast<std::remove_reference_t<decltype(slot)>>(tableAt(offset, tableBase));
    });
  }
  const std::byte* from = engineBytes_.data();
  from = take(from, synth.reverbs);
  from = take(from, synth.reverbSend);
  from = take(from, synth.params);
  take(from, synth.channelOut);
  synth.scratch.noiseState = noiseState_;
  synth.writtenOut = writtenOut_;
}

bool EngineSnapshot::fits(const Sequencer& taken, const Sequencer& next) const {
  for (const EventKind kind : eventKinds) {
    const int k = streamIndex(kind);
    for (int t = 0; t < trackCount; ++t) {
      const int32_t read = readIndex_[k][t];
      const int32_t nextCount = std::max(next.eventCount[k][t], 0);
      if (read > nextCount) return false;
      for (int32_t i = 0; i < read; ++i) {
        if (std::memcmp(&taken.event(kind, t, i), &next.event(kind, t, i), sizeof(SongEvent)) != 0)
          return false;
      }
      // The next song's head must not fall due before the tick either.
      if (read < nextCount && next.event(kind, t, read).tick < tick_) return false;
    }
  }
  return true;
}

size_t EngineSnapshot::bytes() const {
  size_t total = sizeof *this + engineBytes_.size();
  for (const ChannelBytes& saved : channels_) {
    total += saved.body.size() + (saved.echoLeft.size() + saved.echoRight.size()) * sizeof(float);
  }
  return total;
}

}  // namespace tickwave
