// Writes a playback's samples into an audio file whose type follows its extension.
#pragma once

#include <cstdint>
#include <string>

#include "compose/song_playback.h"

namespace tickwave {

class LevelMeter;

// Writes frames of the playback to path (.wav, .flac or .ogg; any other type is an error),
// with a progress line naming the song on a terminal, and measures every sample
// with the meter when one is given. Returns the exit code; errors are shown as
// "tickwave COMMAND: ...".
int writeAudioFile(const std::string& path, SongPlayback& playback, int64_t frames,
                   const std::string& songName, const std::string& command,
                   LevelMeter* meter = nullptr);

}  // namespace tickwave
