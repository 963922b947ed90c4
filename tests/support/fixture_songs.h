// Small songs that each exercise one area of the engine, for the golden renders.
#pragma once

#include <string>
#include <vector>

#include "support/song_builder.h"

namespace tickwave::testing {

struct FixtureSong {
  std::string name;
  double seconds;
  SongBuilder song;
};

std::vector<FixtureSong> fixtureSongs();

// The heaviest load the format allows: 16 channels x 8 voices x 16 unison
// oscillators, all with FM and noise, held for the whole song.
FixtureSong heaviestLoad();

}  // namespace tickwave::testing
