// A decompiled song text with its parameter values written in their units.
#pragma once

#include <string>

#include "songtext/song_data.h"

namespace tickwave {

// The decompiler's text of the song with the value of every instrument line
// and every "set" written in its unit ("ChannelGain -5.8 dB", "Waveform saw")
// wherever that text reads back to the same byte; plain numbers (ratios,
// counts, damping) stay bytes. The result compiles to exactly the song.
std::string decompileSongInUnits(const SongData& song);

// "  Waveform saw  ChannelGain 4.4 dB ...": the block's values that differ
// from defaultParams, in their units, for the inspector.
std::string paramsInUnits(const InstrumentParams& params);

}  // namespace tickwave
