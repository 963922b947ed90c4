// What kind of file a file that is not a song looks like, from its first bytes.
#include "tools/file_kind.h"

#include <array>

namespace tickwave {

namespace {

struct Signature {
  size_t offset;
  std::string_view bytes;
  std::string_view kind;
};

// Checked in order: RIFF files by their form type first.
constexpr std::array<Signature, 16> signatures = {{
    {8, "WAVE", "a WAV"},
    {8, "AVI ", "an AVI"},
    {8, "WEBP", "a WebP"},
    {0, "RIFF", "a RIFF"},
    {8, "AIFF", "an AIFF"},
    {0, "fLaC", "a FLAC"},
    {0, "OggS", "an Ogg"},
    {0, "ID3", "an MP3"},
    {0, "MThd", "a MIDI"},
    {0, "\x89PNG", "a PNG"},
    {0, "PK\x03\x04", "a ZIP"},
    {0, "%PDF", "a PDF"},
    {0,
     "\x7f"
     "ELF",
     "a program (ELF)"},
    {0, "GIF8", "a GIF"},
    {0, "\xFF\xD8\xFF", "a JPEG"},
    {4, "ftyp", "an MP4"},
}};

}  // namespace

std::optional<std::string_view> knownFileKind(const std::vector<uint8_t>& bytes) {
  for (const Signature& s : signatures) {
    if (bytes.size() < s.offset + s.bytes.size()) continue;
    if (std::equal(s.bytes.begin(), s.bytes.end(), bytes.begin() + static_cast<long>(s.offset),
                   [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }))
      return s.kind;
  }
  // An MPEG audio frame without a tag: eleven set sync bits.
  if (bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0) return "an MP3";
  return std::nullopt;
}

}  // namespace tickwave
