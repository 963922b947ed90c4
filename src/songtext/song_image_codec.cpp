// SongData to song image bytes and back.
#include "songtext/song_image_codec.h"

#include <cstring>

#include "song/song_image_bytes.h"

namespace tickwave {

namespace {

// Little-endian: 0x01020304 is written as 04 03 02 01. A negative count passes through uint32 as
// its two's-complement bits.
void put32(std::vector<uint8_t>& out, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(bits >> (8 * b)));
}

// Byte j of an event, j being its plane.
uint8_t eventByte(const SongEvent& e, int j) {
  // Planes 0 and 1 hold the data bytes, 2 and 3 the reserved bytes, and 4 to 7 the tick, low byte
  // first.
  if (j < 2) return j == 0 ? e.data0 : e.data1;
  if (j < 4) return e.reserved[j - 2];
  return static_cast<uint8_t>(static_cast<uint32_t>(e.tick) >> (8 * (j - 4)));
}

}  // namespace

// The image is written in this order: all parameter blocks, then all names, then counts with kind
// as the outer loop and track as the inner, then events track by track and kind by kind. Within
// one stream, plane j holds byte j of every event in turn.
std::vector<uint8_t> encodeSongImage(const SongData& song) {
  std::vector<uint8_t> out;
  for (const InstrumentParams& block : song.params)
    out.insert(out.end(), block.begin(), block.end());
  for (const InstrumentName& name : song.names) out.insert(out.end(), name.begin(), name.end());
  for (int kind = 0; kind < eventKindCount; ++kind) {
    for (int t = 0; t < trackCount; ++t) put32(out, song.streams[t][kind].storedCount());
  }
  for (int t = 0; t < trackCount; ++t) {
    for (int kind = 0; kind < eventKindCount; ++kind) {
      const std::vector<SongEvent>& events = song.streams[t][kind].events;
      for (int j = 0; j < static_cast<int>(eventSize); ++j) {
        for (const SongEvent& e : events) out.push_back(eventByte(e, j));
      }
    }
  }
  return out;
}

SongData decodeSongImage(const uint8_t* image, size_t size) {
  (void)size;  // checkSongImage has matched the size to the counts
  SongData song;
  for (int c = 0; c < trackCount; ++c) {
    std::memcpy(song.params[c].data(), image + paramBlocksOffset + c * paramCount, paramCount);
    std::memcpy(song.names[c].data(), image + namesOffset + c * nameSize, nameSize);
  }
  const uint8_t* plane = image + planesOffset;
  for (int t = 0; t < trackCount; ++t) {
    for (int kind = 0; kind < eventKindCount; ++kind) {
      EventStream& stream = song.streams[t][kind];
      const int32_t n = imageEventCount(image + countsOffset, kind, t);
      if (n <= 0) {
        // A zero or negative count is kept in emptyCount so that encoding writes the same count
        // back.
        stream.emptyCount = n;  // loads as an empty stream and consumes no bytes
        continue;
      }
      const auto count = static_cast<size_t>(n);
      stream.events.resize(count);
      for (size_t k = 0; k < count; ++k) stream.events[k] = imageEvent(plane, count, k);
      // Moves past this stream's planes, which imageEvent read by gathering byte k from each of
      // the count-sized planes.
      plane += eventSize * count;
    }
  }
  return song;
}

}  // namespace tickwave
