// The instrument plugin's core, free of any plugin framework: the engine at 44,100 Hz driven
// by timed MIDI messages and parameter changes, rendering any host block size.
#pragma once

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "fast/engine_state.h"
#include "fast/synth.h"
#include "midi/midi_input.h"
#include "plugin/plugin_params.h"
#include "plugin/plugin_state.h"

namespace tickwave {

// A MIDI message of up to three bytes at a frame of the current process call.
struct TimedMidi {
  uint32_t frame = 0;
  uint8_t size = 0;
  uint8_t bytes[3] = {};
};

// Where the host's song is: frame is the song position, in frames at 44,100 Hz
// from the song's start, of the process call's first frame. Not valid: the
// host gives no timeline.
struct HostTimeline {
  bool valid = false;
  bool playing = false;
  int64_t frame = 0;
};

// What could not be kept since the start, for the host's log.
struct PluginOverflows {
  int64_t messages = 0;           // MIDI messages and timed parameter changes: queue full
  int64_t actions = 0;            // actions beyond one block's MidiBlock::capacity
  int64_t controllerChanges = 0;  // controller-driven changes not taken by the host in time
};

// Allocated once (it holds the engine; keep it by pointer).
//
// The grid: blocks of 64 frames. Without a timeline it starts at the first
// process call (or the last reset). While the host's transport plays, block
// starts fall on the song's multiples of 64 frames; whenever the timeline's
// position is not where the last call left it (the transport starts, jumps or
// loops), the grid is anchored again at the new position: the block being
// played is dropped and a new one is rendered for the block that holds the
// new position, its frames before that position not heard. Sounding voices,
// echoes and the reverb go on (a host ends its notes with note-offs).
//
// Timing: a MIDI message or a timed parameter change at grid frame f takes
// effect at block eventBlock(f), the first that starts at or after f (the rule
// `tickwave import` places a file's events by). A host parameter change made
// outside the call (setParameter) takes effect at the first block that starts
// after it was made, before that block's messages. On a channel that has played
// a note since the start (or the last reset or state), a change acts exactly as
// a song's parameter-change event at that block; on one that has not, as its
// instrument block at a song's load.
class PluginEngine {
 public:
  // Messages and timed parameter changes waiting for their block: two whole
  // NRPN set-ups of the sixteen channels (2 x 2,880 controllers) and more;
  // beyond it, new ones are dropped and counted.
  static constexpr int queueCapacity = 8'192;
  // Controller-driven parameter changes waiting for the host to take them.
  static constexpr int controllerChangeCapacity = 4'096;

  PluginEngine();
  PluginEngine(const PluginEngine&) = delete;
  PluginEngine& operator=(const PluginEngine&) = delete;

  // From any thread (hosts set parameters from the audio thread and, while
  // restoring, from their main thread). A value the parameter already has, or
  // is already set to, is not a change.
  void setParameter(int index, uint8_t value);
  // The parameter's latest value: the host's, a state's or a controller's,
  // whichever came last in the engine's time.
  uint8_t parameter(int index) const;

  // Writes frames samples of each side; events are sorted by frame, each below
  // frames. Allocates nothing, takes no lock and touches no file. Renders in
  // the engine's floating-point mode (ExactFloatMode) whatever the caller's,
  // and gives the caller's back.
  void process(float* left, float* right, uint32_t frames, const TimedMidi* events, uint32_t count);
  // The parts of process, on the audio thread. A call: setTimeline (when the
  // host gives one), then its messages and parameter changes in frame order,
  // then render. Frames count from the start (position() before the call is
  // the call's first frame); one at a frame already rendered takes effect at
  // the next block.
  void setTimeline(const HostTimeline& timeline);
  void queueMidi(int64_t frame, const TimedMidi& message);
  void queueParameter(int64_t frame, int index, uint8_t value);
  // The host's changes made since the last block took them (setParameter), as timed changes at
  // frame: for a caller that renders ahead of the host's time (a rate converter), whose host
  // changes must wait for their block as its messages do. Queued before the call's messages.
  void queueParameterChanges(int64_t frame);
  void render(float* left, float* right, uint32_t frames);
  // Frames rendered since the start or the last reset.
  int64_t position() const { return position_; }

  // The engine as at instantiation, its instruments kept: voices, echoes and
  // reverb silent, MIDI forgotten, position 0, no timeline. For a rate or
  // block-size change, deactivation and a host's reset; on the audio thread or
  // while it does not run. Allocates nothing.
  void reset();

  // On the audio thread, after render: the next parameter changed by MIDI
  // controllers (NRPN), oldest first, for the host to be told; false when none
  // is left. The change is already in parameter().
  bool takeControllerChange(int& index, uint8_t& value);

  // From any thread but the audio thread. The state is parsed and its tables
  // built on the calling thread; the audio thread takes it in at the next
  // block boundary, as a song's load: every channel's block applied again, its
  // tables copied in, its voices silenced (held notes end; their note-offs
  // change nothing; echoes and reverb ring on).
  std::string state() const;
  // A state that does not parse leaves the sound as it is and gives false, with
  // the first error in message.
  bool setState(std::string_view text, std::string& message);

  PluginOverflows overflows() const;

  // Mute and solo: the channels heard, bit c for channel c. The others render on as in the full
  // mix (their echoes and voices move on) but add nothing to the output, the reverb included.
  // From any thread; it takes effect at the next block. reset() keeps it.
  void setHeardChannels(ChannelMask heard) { heard_.store(heard, std::memory_order_relaxed); }
  ChannelMask heardChannels() const { return heard_.load(std::memory_order_relaxed); }

  // A channel's level for a meter: the peak of its panned, echoed output (reverb not included),
  // linear (1 is the output's full scale), held from block to block and falling 20 dB a second
  // of engine time. Its share is
  // metered whether it is heard or not. From any thread; written after each block.
  float channelLevel(int channel) const {
    return levels_[static_cast<size_t>(channel)].load(std::memory_order_relaxed);
  }

  // MIDI messages and timed changes dropped for want of room (overflows().messages).
  int64_t droppedMessages() const { return overflows().messages; }

 private:
  enum class QueuedKind : uint8_t { Midi, Parameter };
  struct Queued {
    int64_t frame = 0;
    QueuedKind kind = QueuedKind::Midi;
    uint8_t bytes[3] = {};  // MIDI; or the parameter's index (two bytes) and value
  };
  void push(const Queued& entry);
  // Applies a restored state, the host's parameter changes and the due
  // messages, and renders the block that starts at the next frame.
  void startBlock();
  void takeRestoredState();
  void takeParameterChanges();
  // One host value for the engine: as an event or, on a channel that has not
  // played, into its instrument block in edited_ (marked in instruments).
  void applyHostValue(int index, uint8_t value, uint16_t& instruments);
  // The edited blocks of the channels marked become their instruments.
  void loadEditedInstruments(uint16_t instruments);
  void reportControllerChange(int index, uint8_t value);

  // The channel meters after the block just rendered.
  void meterChannels();

  std::unique_ptr<Synth> synth_;
  std::atomic<ChannelMask> heard_{allChannels};
  std::array<std::atomic<float>, channelCount> levels_{};
  // A meter's fall in a block, 20 dB a second: 10^(-1 × 64 / 44,100).
  const float levelFall_ = static_cast<float>(std::pow(10.0, -1.0 * blockFrames / sampleRate));
  std::unique_ptr<EngineState> pristine_;  // the engine as constructed
  // Instrument blocks being edited by host values within one block boundary.
  std::array<InstrumentParams, channelCount> edited_{};
  MidiInput midi_;
  std::array<Queued, queueCapacity> queue_{};
  int queueHead_ = 0;  // oldest entry
  int queueCount_ = 0;
  int64_t position_ = 0;        // frames written so far
  int64_t nextBlockStart_ = 0;  // frame at which the next block starts
  int64_t gridOrigin_ = 0;      // frame at which the grid's block 0 starts
  const float* block_ = nullptr;
  int blockIndex_ = blockFrames;  // next frame of block_; past the end: none yet
  int skipTo_ = 0;                // frames of the next block not heard (anchoring)
  bool anchored_ = false;         // the grid follows a playing timeline
  int64_t timelineNext_ = 0;      // the song frame the next call should start at
  uint16_t played_ = 0;           // channels given a note-on since the start, reset or state
  uint16_t rebuilt_ = 0;          // channels whose tables the block's host changes reshape

  // Controller-driven changes for the host: written and read on the audio thread.
  struct ControllerChange {
    int16_t index;
    uint8_t value;
  };
  std::array<ControllerChange, controllerChangeCapacity> changesOut_{};
  int changesHead_ = 0;
  int changesCount_ = 0;

  std::atomic<int64_t> droppedMessages_{0};
  std::atomic<int64_t> droppedActions_{0};
  std::atomic<int64_t> droppedChanges_{0};

  // Host parameter values: the latest value, and whether the engine has yet
  // to take it.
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
  // The slot's tables, built by setState on its thread.
  using ChannelTables = std::array<float, wavetableStorage>;
  std::unique_ptr<std::array<ChannelTables, channelCount>> slotTables_;
  std::array<InstrumentName, trackCount> names_{};  // kept for state()
};

}  // namespace tickwave
