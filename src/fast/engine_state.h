// The engine's sounding state at a block boundary, as a value: saved, copied and restored to go on
// later.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "song/sequencer.h"

namespace tickwave {

struct SavedEngine;

// What the engine will render from a tick on depends on its state at that tick
// and on the song: the state holds the channels, voices, filters, echoes,
// reverbs, the noise generator, the song position and the current parameters,
// not the song. Restored (Synth::restoreState) into an engine that has loaded
// a song the state fits, the engine renders exactly what the engine it was
// saved from (Synth::saveState) rendered on.
//
// A saved state never changes, so copies share what they hold: a copy is
// cheap, and each copy restores the same state.
class EngineState {
 public:
  explicit EngineState(std::shared_ptr<const SavedEngine> saved) : saved_(std::move(saved)) {}

  // The tick of the next block to render.
  int64_t tick() const;
  // Whether an engine that loaded next, from this state, renders what the
  // engine that played taken would: every event dispatched before the tick is
  // the same in both songs, and no other falls due before it. (The parameter
  // blocks loaded must be the same too; the caller compares them.)
  bool fits(const Sequencer& taken, const Sequencer& next) const;
  // Bytes this state holds.
  size_t bytes() const;

  // What the engine saved, for the engine to restore.
  const SavedEngine& saved() const { return *saved_; }

 private:
  std::shared_ptr<const SavedEngine> saved_;
};

}  // namespace tickwave
