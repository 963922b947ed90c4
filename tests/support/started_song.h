// An engine with a song image loaded and its sequencer started at tick 0, as
// the player and the renderer start one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fast/synth.h"
#include "song/song_reader.h"

namespace tickwave::testing {

inline std::unique_ptr<Synth> startSong(const std::vector<uint8_t>& image) {
  auto synth = std::make_unique<Synth>();
  SongReader reader{image.data()};
  synth->loadSong(reader);
  synth->start();
  return synth;
}

}  // namespace tickwave::testing
