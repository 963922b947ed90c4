// The engine: sixteen channels, two reverberators, the parameter blocks and the sequencer.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "song/param_id.h"
#include "song/sequencer.h"
#include "synth/channel.h"
#include "synth/engine_block.h"
#include "synth/note_listener.h"
#include "synth/render_scratch.h"
#include "synth/render_worker.h"
#include "synth/reverb.h"

namespace tickwave {

inline constexpr int channelCount = 16;

// Bit c set: channel c is heard.
using ChannelMask = uint16_t;
inline constexpr ChannelMask allChannels = 0xFFFF;

// Allocated once at start-up (it is large: hold it by pointer); nothing is
// allocated or freed while it renders.
class Synth {
 public:
  NoteListener listener;
  std::unique_ptr<Sequencer> sequencer;
  std::array<Reverb, 2> reverbs;  // left, right
  std::array<float, channelCount> reverbSend{};
  std::array<Channel, channelCount> channels;
  std::array<InstrumentParams, channelCount> params{};
  // Each channel's panned and echoed block of the last renderBlock, before the
  // mix (all zeros for a dormant channel).
  std::array<EngineBlock, channelCount> channelOut{};
  EngineBlock reverbBus{};
  EngineBlock master{};
  RenderScratch scratch;
  // Channels left out of this mask still render exactly as in the full mix (their
  // echoes, filters and voices move on, and they take their values from the
  // noise generator) but add nothing to master or the reverb bus: a solo
  // is exactly that channel's share of the mix, reverb included.
  ChannelMask heardChannels = allChannels;

  Synth();
  Synth(const Synth&) = delete;
  Synth& operator=(const Synth&) = delete;

  // 2: a block with many sounding oscillators shares its voices and channels
  // with a second thread, started here; 1 (the default): every block renders
  // on the calling thread alone, and no second thread exists. The output is the
  // same bit for bit. Not to be called while a block renders.
  void setRenderThreads(int count);
  int renderThreads() const { return worker ? 2 : 1; }

  // Delivers the events due at the current tick, renders and mixes the active
  // channels and the reverb, and advances the tick. The block stays valid until
  // the next call.
  const float* renderBlock();
  void dispatchDueEvents();
  // A note-on event on channel 0 to 15, note 0 to 255, as a song delivers it:
  // the note's last voice is released and an idle voice (or voice 0) starts it.
  void noteOn(int channel, uint8_t note);
  // A note-off event: releases whatever the voice last given the note plays
  // now, whatever its stage; nothing when the note holds no voice.
  void noteOff(int channel, uint8_t note);
  // Whether the note holds a voice: it was given one and has had no note-off
  // since (its voice may have been taken over by another note).
  bool noteHeld(int channel, uint8_t note) const { return channels[channel].noteVoice[note] != -1; }
  // Stores one byte of a channel's block and runs its group's setter. Indices 0
  // and above 45 are ignored.
  void setParameter(int channel, int index, uint8_t value);
  // Applies all 46 bytes of the channel's block in index order, then rebuilds
  // its wavetables.
  void applyAllParams(int channel);
  // Builds the channel's wavetables from its current Waveform and harmonic
  // weights, as its load does (a song's changes of them leave the tables as
  // they are). Allocates nothing.
  void buildTables(int channel);
  // The tables block's bytes give the channel, built into storage (of
  // wavetableStorage floats) in the channel's layout. Reads nothing that
  // changes while the engine renders, so another thread may build while the
  // engine renders; the same tables as applyAllParams builds.
  void buildTablesInto(int channel, const InstrumentParams& block, float* storage) const;
  // applyAllParams with tables built by buildTablesInto from the channel's
  // block: the bytes applied in index order, then the tables copied in.
  void applyAllParams(int channel, const float* builtTables);

 private:
  friend class EngineSnapshot;  // copies and restores the state kept below

  // One thread's part of a block pass, with its own RenderScratch. Alone,
  // a share takes every channel in order; split in two, the calling thread's
  // share and the worker's take turns claiming the next piece of work (a voice
  // in the first pass, a channel in the second), so each ends up with as much
  // work as the other, give or take one piece.
  struct Share {
    Synth* synth;
    RenderScratch* scratch;
    bool split;    // two shares: each channel's noise starts from noiseStart
    int next = 0;  // alone: the next piece to take
  };
  // Whether there is enough oscillator work in the block to pay for a second
  // thread.
  bool useWorker() const;
  // The number of the next piece for the share to take; every number from 0 up
  // is handed out once per pass.
  int claim(Share& share);
  // Voices start and oscillators advance; split, each voice also counts its
  // noise draws.
  static void advanceOscillatorsPass(void* share);
  // Tables and noise are read (each channel from its own start in the noise
  // sequence), the voice filters run and the channel filter inputs are formed.
  static void filterVoicesPass(void* share);
  // One pass: on the calling thread alone, or split with the worker.
  void runPass(Share* shares, bool split, void (*pass)(void*));
  // Where each channel's noise draws start: the generator's state after the
  // draws of all channels before it; noiseEnd after all of them.
  void placeNoise();
  // The channel filters of the block; sets filterRow and filtered.
  void runChannelFilters();

  // Both null with one render thread; made and freed together.
  std::unique_ptr<RenderScratch> workerScratch;
  std::unique_ptr<RenderWorker> worker;
  ChannelMask writtenOut = 0;     // channels whose channelOut is not all zeros
  std::atomic<int> nextClaim{0};  // split: the next piece to claim
  // Per voice of each channel (channel * 8 + voice): the noise values it draws
  // in this block.
  int32_t voiceDraws[channelCount * voiceCount] = {};
  uint32_t noiseStart[channelCount] = {};
  uint32_t noiseEnd = 0;
  bool filterNeeded[channelCount] = {};
  // Per channel: its row of filtered, or -1 when its filters were skipped.
  int filterRow[channelCount] = {};
  float filterInput[channelCount][blockFrames] = {};
  float filtered[channelCount][blockFrames] = {};
};

}  // namespace tickwave
