// Songs that load the engine in known ways, for the benchmarks.
#pragma once

#include <cstdint>
#include <vector>

namespace tickwave::bench {

// The heaviest load the format allows: 16 channels x 8 voices x 16 unison
// oscillators, all with FM and noise, held for the whole song.
std::vector<uint8_t> heaviestSong();

// Every channel with saw or pulse tables at all four harmonic weights: the most
// expensive wavetable build.
std::vector<uint8_t> fullTablesSong();

}  // namespace tickwave::bench
