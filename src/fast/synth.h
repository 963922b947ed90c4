// The engine: sixteen channels, two reverberators, the parameter blocks and the sequencer.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/engine_block.h"
#include "core/engine_limits.h"
#include "core/note_listener.h"
#include "fast/channel.h"
#include "fast/engine_state.h"
#include "fast/render_worker.h"
#include "fast/reverb.h"
#include "song/param_id.h"
#include "song/sequencer.h"

namespace tickwave {

struct SongReader;
struct RenderContext;

// Bit c set: channel c is heard.
using ChannelMask = uint16_t;
inline constexpr ChannelMask allChannels = 0xFFFF;

// Allocated once at start-up (it is large: hold it by pointer); nothing is
// allocated or freed while it renders.
class Synth {
 public:
  Synth();
  ~Synth();
  Synth(const Synth&) = delete;
  Synth& operator=(const Synth&) = delete;

  // The song: its sixteen instruments and its events.

  // Loads the image at the reader's cursor (one that passed checkSongImage):
  // every channel's parameter block, applied in index order with its
  // wavetables rebuilt, and the events. The song stands stopped.
  void loadSong(SongReader& reader);
  // Loads the image and starts it at tick 0, as every player of a song does.
  void startSong(const uint8_t* image);
  // Back to tick 0 with every event unread, playing; stop: events no longer fall due.
  void start();
  void stop();
  bool playing() const;
  // The tick of the next block renderBlock renders (ticks since the start).
  int64_t tick() const;
  // The song's events and how far they have been read.
  const Sequencer& sequencer() const { return *song; }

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
  // Channels left out of the mask still render exactly as in the full mix (their
  // echoes, filters and voices move on, and they take their values from the
  // noise generator) but add nothing to master or the reverb bus: a solo
  // is exactly that channel's share of the mix, reverb included.
  void setHeardChannels(ChannelMask mask) { heard = mask; }
  ChannelMask heardChannels() const { return heard; }
  // The channel's panned and echoed block of the last renderBlock, before the
  // mix (all zeros for a dormant channel), and the share of it sent to the reverb.
  const float* channelBlock(int channel) const { return channelOut[channel].data(); }
  float channelReverbSend(int channel) const { return reverbSend[channel]; }
  // Told of every note-on and note-off as it is dispatched.
  void setNoteListener(NoteListener noteListener) { listener = noteListener; }

  // A note-on event on channel 0 to 15, note 0 to 255, as a song delivers it:
  // the note's last voice is released and an idle voice (or voice 0) starts it.
  void noteOn(int channel, uint8_t note);
  // A note-off event: releases whatever the voice last given the note plays
  // now, whatever its stage; nothing when the note holds no voice.
  void noteOff(int channel, uint8_t note);
  // Whether the note holds a voice: it was given one and has had no note-off
  // since (its voice may have been taken over by another note).
  bool noteHeld(int channel, uint8_t note) const { return channels[channel].noteVoice[note] != -1; }

  // The channel's parameter block as it stands: loaded, then changed.
  const InstrumentParams& instrument(int channel) const { return params[channel]; }
  // Stores one byte of a channel's block and runs its group's setter. Indices 0
  // and above 45 are ignored.
  void setParameter(int channel, int index, uint8_t value);
  // Makes block the channel's instrument, as a song's load does: its bytes
  // applied in index order, then its wavetables built.
  void loadInstrument(int channel, const InstrumentParams& block);
  // The same with tables built by buildTablesInto from the same block: the
  // bytes applied in index order, then the tables copied in.
  void loadInstrument(int channel, const InstrumentParams& block, const float* builtTables);
  // Builds the channel's wavetables from its current Waveform and harmonic
  // weights, as its load does (a song's changes of them leave the tables as
  // they are). Allocates nothing.
  void buildTables(int channel);
  // The tables block's bytes give the channel, built into storage (of
  // wavetableStorage floats) in the channel's layout. Reads nothing that
  // changes while the engine renders, so another thread may build while the
  // engine renders; the same tables as loadInstrument builds.
  void buildTablesInto(int channel, const InstrumentParams& block, float* storage) const;

  // Everything the engine renders on from, taken between two renderBlock
  // calls; restored into an engine that loaded the same instruments and a song
  // the state fits, the engine renders on exactly as this one does.
  EngineState saveState() const;
  void restoreState(const EngineState& state);

  // For tests of the parts: a channel as it stands, and the noise generator's state.
  const Channel& channel(int index) const { return channels[index]; }
  uint32_t noiseState() const;

 private:
  NoteListener listener;
  std::unique_ptr<Sequencer> song;
  std::array<Reverb, 2> reverbs;  // left, right
  std::array<float, channelCount> reverbSend{};
  std::array<Channel, channelCount> channels;
  std::array<InstrumentParams, channelCount> params{};
  std::array<EngineBlock, channelCount> channelOut{};
  EngineBlock reverbBus{};
  EngineBlock master{};
  std::unique_ptr<RenderContext> context;  // the calling thread's
  ChannelMask heard = allChannels;

  // Applies all 46 bytes of the channel's block in index order, then rebuilds
  // its wavetables.
  void applyAllParams(int channel);
  // Delivers the song's events due at the current tick: notes and parameter changes.
  void dispatchDueEvents();

  // One thread's part of a block pass, with its own RenderContext. Alone,
  // a share takes every channel in order; split in two, the calling thread's
  // share and the worker's take turns claiming the next piece of work (a voice
  // in the first pass, a channel in the second), so each ends up with as much
  // work as the other, give or take one piece.
  struct Share {
    Synth* synth;
    RenderContext* context;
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
  std::unique_ptr<RenderContext> workerContext;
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
