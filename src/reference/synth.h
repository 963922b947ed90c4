// The engine in its plain form, one sample at a time: the definition the fast engine equals.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/engine_block.h"
#include "core/note_listener.h"
#include "reference/channel.h"
#include "reference/reverb.h"
#include "song/param_id.h"
#include "song/sequencer.h"
#include "song/song_reader.h"

namespace tickwave::reference {

inline constexpr int channelCount = 16;

// Large (sixteen channels of five-second echoes): hold it by pointer.
class Synth {
 public:
  NoteListener listener;
  std::unique_ptr<Sequencer> sequencer = std::make_unique<Sequencer>();
  std::array<Reverb, 2> reverbs;  // left, right
  std::array<float, channelCount> reverbSend{};
  std::array<Channel, channelCount> channels;
  std::array<InstrumentParams, channelCount> params{};
  // Each channel's block of the last renderBlock, before the mix (all zeros for
  // a dormant channel).
  std::array<EngineBlock, channelCount> channelOut{};
  EngineBlock reverbBus{};
  EngineBlock master{};
  // Bit c set: channel c reaches master and the reverb bus. Every channel
  // renders either way, so a solo is exactly that channel's share of the mix.
  uint16_t heardChannels = 0xFFFF;
  // The noise generator of this engine's oscillators, times 16,807 per draw.
  // Each engine has its own, so a song sounds the same whatever else renders in
  // the process.
  uint32_t noiseState = 1;

  Synth();
  Synth(const Synth&) = delete;
  Synth& operator=(const Synth&) = delete;

  // Parameter blocks and events from the image at the reader's cursor; every
  // parameter of every channel applied, the wavetables rebuilt.
  void loadSong(SongReader& reader);
  // Delivers the events due at the current tick, renders and mixes the active
  // channels and the reverb, and advances the tick.
  const float* renderBlock();
  void dispatchDueEvents();
  // Stores one byte of a channel's block and runs its group's setter; indices 0
  // and above 45 are ignored.
  void setParameter(int channel, int index, uint8_t value);
  void applyAllParams(int channel);
};

}  // namespace tickwave::reference
