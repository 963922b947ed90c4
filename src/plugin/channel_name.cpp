// The name a channel shows in the editor.
#include "plugin/channel_name.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace tickwave {

namespace {

// Whether the bytes are well-formed UTF-8 without control characters: no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool drawableUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<uint8_t>(text[i]);
    if (b < 0x80) {
      if (b < 0x20 || b == 0x7F) return false;
      ++i;
      continue;
    }
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 ? 1 : -1;
    if (extra < 0 || b > 0xF4 || text.size() - i <= static_cast<size_t>(extra)) return false;
    uint32_t code = b & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) return false;
      code = code << 6 | (c & 0x3Fu);
    }
    const uint32_t least = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    if (code >= 0x80 && code < 0xA0) return false;  // C1 controls
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

}  // namespace

std::string channelName(const InstrumentName& name) {
  const auto end = std::find(name.begin(), name.end(), uint8_t{0});
  std::string text(name.begin(), end);
  if (drawableUtf8(text)) return text;
  for (char& c : text) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x20 || b >= 0x7F) c = '?';
  }
  return text;
}

}  // namespace tickwave
