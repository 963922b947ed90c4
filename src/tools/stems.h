// render --stems and tickwave levels: the mix and every sounding channel's solo
// from one pass of the song.
#pragma once

#include <string>

#include "fast/synth.h"
#include "tools/song_source.h"

namespace tickwave {

// The channels with notes: the ones that can sound.
ChannelMask soundingChannels(const std::vector<uint8_t>& image);

// "03-closed-hat.wav": the channel and its instrument's name as a file name.
std::string stemFileName(const std::vector<uint8_t>& image, int channel);

// Writes the mix to mixPath and each sounding channel's solo to
// DIR/NN-name.wav, frames [from, from + frames) of the song, and prints the mix's
// level report. Returns the exit code.
int renderStems(const SongSource& source, int64_t from, int64_t frames, const std::string& mixPath,
                const std::string& dir, int threads);

}  // namespace tickwave
