// A copy of the engine's sounding state at a block boundary, to go on from later.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "song/sequencer.h"

namespace tickwave {

class Synth;

// What the engine will render from a tick on depends on its state at that tick
// and on the song: a snapshot holds the state (channels, voices, filters,
// echoes, reverbs, the noise generator, the sequencer's position, the current
// parameters), not the song. Restored into an engine that has loaded a song
// the snapshot fits, the engine renders exactly what the engine it was taken
// from rendered on.
//
// Left out, because an engine that loaded the same instruments has them
// already: the wavetables (built at load from the parameter blocks). Left
// out because they are not state: the render threads, their scratch and
// remembered sines, the listener and the channel mask heard.
class EngineSnapshot {
 public:
  // Copies the state of synth; taken between two renderBlock calls.
  explicit EngineSnapshot(const Synth& synth);

  // Puts the state back into synth, which must have loaded the same parameter
  // blocks as the engine the snapshot comes from, and a song it fits.
  void restore(Synth& synth) const;

  // The tick of the next block to render.
  int64_t tick() const { return tick_; }
  // Whether an engine that loaded next, from the state at this tick, renders
  // what the engine that played taken would: every event dispatched before the
  // tick is the same in both songs, and no other falls due before it. (The
  // parameter blocks loaded must be the same too; the caller compares them.)
  bool fits(const Sequencer& taken, const Sequencer& next) const;

  // Bytes this snapshot holds.
  size_t bytes() const;

 private:
  int64_t tick_ = 0;
  Sequencer::PerStream readIndex_{};
  bool playing_ = false;
  // Every channel's bytes but its wavetables and the echo lines: the pieces
  // of the Channel in order, its table pointers as offsets into its tables,
  // then the echo lines' used samples up to the last that is not +0 (the
  // rest of the used part is +0).
  struct ChannelBytes {
    std::vector<std::byte> body;
    std::vector<float> echoLeft;
    std::vector<float> echoRight;
  };
  std::array<ChannelBytes, 16> channels_;
  std::vector<std::byte> engineBytes_;  // reverbs, sends, parameters, outputs
  uint32_t noiseState_ = 1;
  uint16_t writtenOut_ = 0;
};

}  // namespace tickwave
