// Fixed words of the song text format: its header line and the names of the streams.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tickwave {

// Every song text starts with this line; a file is a song text when its first
// bytes (after an optional UTF-8 byte-order mark) are songTextMagic.
inline constexpr std::string_view songTextMagic = "tickwave song";
inline constexpr int songTextVersion = 1;
inline constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

// The largest song text, in bytes: over 800 times the built-in song's text,
// and small enough that every table the compiler builds from it stays small.
inline constexpr size_t maxSongTextBytes = size_t{16} << 20;

// Why a text of this many bytes is refused.
inline std::string tooLargeMessage(size_t bytes) {
  return "the song text is " + std::to_string(bytes) + " bytes; a song text holds at most " +
         std::to_string(maxSongTextBytes) + " bytes (16 MiB)";
}

// The words naming a track's streams in "stream" blocks, in image order.
inline constexpr std::array<std::string_view, 3> streamWords = {"noteon", "noteoff", "param"};

inline bool isSongText(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (text.substr(0, utf8ByteOrderMark.size()) == utf8ByteOrderMark) {
    text.remove_prefix(utf8ByteOrderMark.size());
  }
  return text.substr(0, songTextMagic.size()) == songTextMagic;
}

}  // namespace tickwave
