// A walk over a MIDI file's tracks that finds meta events too short for their values.
#include "midi/midi_file_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace tickwave {

namespace {

// Reads the file's bytes; past the end every read gives 0 and sets ended.
struct ByteCursor {
  const std::string& bytes;
  size_t at = 0;
  bool ended = false;

  uint32_t byte() {
    if (at >= bytes.size()) {
      ended = true;
      return 0;
    }
    return static_cast<unsigned char>(bytes[at++]);
  }
  uint32_t big(int count) {
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) v = v << 8 | byte();
    return v;
  }
  // A variable-length number: seven bits per byte, high bit set on all but the
  // last. A file holds them in at most 4 bytes; a longer one sets overlong (the
  // reader's sum of one overflows, and a meta event's length turns negative).
  uint64_t variable() {
    uint64_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const uint32_t b = byte();
      v = v << 7 | (b & 0x7F);
      if ((b & 0x80) == 0 || ended) return v;
    }
    overlong = true;
    return v;
  }
  bool overlong = false;
};

// The bytes the reader takes from a meta event of the type; 0 when it takes none.
uint64_t metaValueSize(uint32_t type) {
  switch (type) {
    case 0x00:
      return 2;  // sequence number
    case 0x20:
      return 1;  // channel prefix
    case 0x21:
      return 1;  // port prefix
    case 0x51:
      return 3;  // tempo
    case 0x54:
      return 5;  // SMPTE offset
    case 0x58:
      return 4;  // time signature
    case 0x59:
      return 2;  // key signature
    default:
      return 0;
  }
}

// Data bytes of a channel message by the high half of its status.
int dataBytes(uint32_t status) {
  return (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
}

// One track's events up to end; false at the first short meta event or
// variable-length number over 4 bytes.
bool checkTrack(ByteCursor& in, size_t end, int track, std::string& error) {
  const auto overlong = [&] {
    if (in.overlong)
      error = "track " + std::to_string(track + 1) + ": a variable-length number runs over 4 bytes";
    return in.overlong;
  };
  uint32_t status = 0;
  while (in.at < end && !in.ended) {
    if (overlong()) return false;
    in.variable();  // delta time
    const uint32_t c = in.byte();
    if (c < 0x80) {  // running status: c is the first data byte
      in.at += static_cast<size_t>(dataBytes(status) - 1);
    } else if (c < 0xF0) {
      status = c;
      in.at += static_cast<size_t>(dataBytes(status));
    } else if (c == 0xFF) {
      const uint32_t type = in.byte();
      const uint64_t length = in.variable();
      if (overlong()) return false;
      if (length < metaValueSize(type)) {
        char text[120];
        std::snprintf(text, sizeof text,
                      "track %d: a meta event of type 0x%02X holds %llu bytes, not %llu", track + 1,
                      type, static_cast<unsigned long long>(length),
                      static_cast<unsigned long long>(metaValueSize(type)));
        error = text;
        return false;
      }
      in.at += static_cast<size_t>(length);
    } else if (c == 0xF0 || c == 0xF7) {
      in.at += static_cast<size_t>(in.variable());
    } else {
      return !overlong();  // the reader reports the stray byte
    }
  }
  return !overlong();
}

}  // namespace

// The walk reads the file as portSMF's reader does, byte for byte, so that it
// meets the same events: the header's format, track count and division are read
// even when its length says fewer than 6 bytes (and what a longer header holds
// beyond them is passed over), and each track starts where the reader left the
// one before, past its stated end if its last event ran over it.
bool checkMidiMetaEvents(const std::string& bytes, std::string& error) {
  ByteCursor in{bytes};
  if (in.big(4) != 0x4D546864) return true;  // "MThd"; the reader reports it
  const uint32_t headerLength = in.big(4);
  in.big(2);  // format
  const uint32_t tracks = in.big(2);
  in.big(2);  // division
  in.at = 8 + std::max<size_t>(headerLength, 6);
  for (uint32_t t = 0; t < tracks && !in.ended; ++t) {
    if (in.big(4) != 0x4D54726B) return true;  // "MTrk"; the reader reports it
    const uint32_t length = in.big(4);
    const size_t end = in.at + length;
    if (!checkTrack(in, end, static_cast<int>(t), error)) return false;
  }
  return true;
}

}  // namespace tickwave
