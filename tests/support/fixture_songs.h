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

}  // namespace tickwave::testing
