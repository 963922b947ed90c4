// Reading a song image's bytes: its event counts and its planar events. Every
// reader of an image (the check, the engine's loader, the decoder and the
// summary) takes the numbers through these.
#pragma once

#include <cstddef>
#include <cstdint>

#include "song/song_event.h"
#include "song/song_image_layout.h"

namespace tickwave {

// Four bytes, least significant first, as a signed 32-bit number.
inline int32_t imageInt32(const uint8_t* b) {
  return static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
                              uint32_t{b[3]} << 24);
}

// Where the count of kind's events in track stands, from the start of the counts.
inline size_t imageCountOffset(int kind, int track) {
  return 4 * static_cast<size_t>(kind * trackCount + track);
}

// The stored count of kind's events in track (a negative count is an empty
// stream), counts pointing at the counts section.
inline int32_t imageEventCount(const uint8_t* counts, int kind, int track) {
  return imageInt32(counts + imageCountOffset(kind, track));
}

// Event k of a stream of n events whose planes start at planes: plane j holds
// byte j of every event, the tick's bytes in planes 4 (least significant) to 7.
inline SongEvent imageEvent(const uint8_t* planes, size_t n, size_t k) {
  const uint8_t* b = planes + k;
  SongEvent e;
  e.data0 = b[0];
  e.data1 = b[n];
  e.reserved[0] = b[2 * n];
  e.reserved[1] = b[3 * n];
  e.tick = static_cast<int32_t>(uint32_t{b[4 * n]} | uint32_t{b[5 * n]} << 8 |
                                uint32_t{b[6 * n]} << 16 | uint32_t{b[7 * n]} << 24);
  return e;
}

}  // namespace tickwave
