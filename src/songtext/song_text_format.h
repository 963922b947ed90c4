// Fixed words of the song text format: its header line and the names of the streams.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tickwave {

// Every song text starts with this line; a file is a song text when its first
// bytes (after an optional UTF-8 byte-order mark) are songTextMagic.
inline constexpr std::string_view songTextMagic = "tickwave song";
inline constexpr int songTextVersion = 1;
inline constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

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
