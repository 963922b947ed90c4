// The audio files tickwave writes: the type by the file's extension, and a whole song rendered into
// one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tickwave {

// libsndfile's format for a path ending in .wav, .flac or .ogg (any case);
// nothing for any other ending, which tickwave cannot write.
std::optional<int> audioFileFormat(const std::string& path);

// "x.mp3: cannot write this type of file; the type follows the extension: .wav, .flac or .ogg"
std::string unwritableAudioFileMessage(const std::string& path);

// Renders a checked song image from its first tick, frames frames, into a
// 16-bit stereo 44,100 Hz file of the type of its extension. Returns "" or
// a one-line error naming the file.
std::string renderSongToFile(const std::vector<uint8_t>& image, const std::string& path,
                             int64_t frames);

}  // namespace tickwave
