// What kind of file a file that is not a song looks like, from its first bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tickwave {

// "a WAV", "a FLAC", "an Ogg", "an MP3", "a MIDI", "a PNG", "a ZIP" ... file,
// by the signature at its start; nothing when it has none of them.
std::optional<std::string_view> knownFileKind(const std::vector<uint8_t>& bytes);

}  // namespace tickwave
