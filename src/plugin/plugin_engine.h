// The instrument plugin's core, free of any plugin framework: the engine at 44,100 Hz driven
// by timed MIDI messages and parameter changes, rendering any host block size.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "midi/midi_input.h"
#include "plugin/plugin_params.h"
#include "plugin/plugin_state.h"
#include "synth/synth.h"

namespace tickwave {

// A MIDI message of up to three bytes at a frame of the current process call.
struct TimedMidi {
  uint32_t frame = 0;
  uint8_t size = 0;
  uint8_t bytes[3] = {};
};

// Allocated once (it holds the engine; keep it by pointer). A MIDI message takes
// effect at the first 64-frame engine block that starts at or after its frame,
// frames counted from the first process call. A host parameter change takes
// effect at the first block that starts after it was made, before that block's
// messages: on a channel that has played a note since the start (or the last
// reset or state), exactly as a song's parameter-change event at that block
// would; on one that has not, as its instrument block at a song's load.
class PluginEngine {
 public:
  // Messages waiting for their block: far more than a host hands over between
  // two blocks; beyond it, new messages are dropped.
  static constexpr int queueCapacity = 4'096;

  PluginEngine();
  PluginEngine(const PluginEngine&) = delete;
  PluginEngine& operator=(const PluginEngine&) = delete;

  // From any thread (hosts set parameters from the audio thread and, while
  // restoring, from their main thread). A value the parameter already has, or
  // is already set to, is not a change.
  void setParameter(int index, uint8_t value);
  // The value last set, by the host, a state or a MIDI message.
  uint8_t parameter(int index) const;

  // Writes frames samples of each side; events are sorted by frame, each below
  // frames. Allocates nothing, takes no lock and touches no file. Renders in
  // the engine's floating-point mode (ExactFloatMode) whatever the caller's,
  // and gives the caller's back.
  void process(float* left, float* right, uint32_t frames, const TimedMidi* events, uint32_t count);
  // The two halves of process. A message at a frame already rendered takes
  // effect at the next block; messages must come in the order of their frames.
  void queueMidi(int64_t frame, const TimedMidi& message);
  void render(float* left, float* right, uint32_t frames);
  // Frames rendered since the start.
  int64_t position() const { return position_; }

  // From any thread but the audio thread. A restored state takes effect at the
  // next block boundary.
  std::string state() const;
  // A state that does not parse leaves the sound as it is and gives false, with
  // the first error in message.
  bool setState(std::string_view text, std::string& message);

  int64_t droppedMessages() const { return dropped_; }

 private:
  struct QueuedMidi {
    int64_t frame = 0;
    uint8_t bytes[3] = {};
  };
  // Applies a restored state, the host's parameter changes and the due
  // messages, and renders the block that starts at the next frame.
  void startBlock();
  void takeRestoredState();
  void takeParameterChanges();

  std::unique_ptr<Synth> synth_;
  MidiInput midi_;
  std::array<QueuedMidi, queueCapacity> queue_{};
  int queueHead_ = 0;  // oldest message
  int queueCount_ = 0;
  int64_t position_ = 0;  // frames written so far
  int64_t nextBlockStart_ = 0;
  const float* block_ = nullptr;
  int blockIndex_ = blockFrames;  // next frame of block_; past the end: none yet
  int64_t dropped_ = 0;
  uint16_t played_ = 0;  // channels given a note-on since the start, reset or state

  // Host parameter values: the latest value set, and whether the engine has
  // yet to take it.
  std::array<std::atomic<uint8_t>, pluginParamCount> values_{};
  std::array<std::atomic<bool>, pluginParamCount> changed_{};
  std::atomic<bool> anyChanged_{false};

  // A restored state travels from setState to the audio thread through one slot.
  // setState holds stateWriter_ and, only while it copies, slotBusy_; the audio
  // thread takes the slot only when it is not busy and never waits for it.
  mutable std::mutex stateWriter_;
  std::atomic_flag slotBusy_;
  std::atomic<bool> slotFull_{false};
  Instruments slot_{};
  std::array<InstrumentName, trackCount> names_{};  // kept for state()
};

}  // namespace tickwave
