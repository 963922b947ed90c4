// Checks a song image before the engine loads it.
#include "song/song_reader.h"

#include <string>

#include "song/song_image_bytes.h"

namespace tickwave {

namespace {

// These names are indexed by streamIndex order: note-on, note-off, parameter change.
constexpr const char* kindNames[eventKindCount] = {"note-on", "note-off", "parameter-change"};

int32_t readCount(const uint8_t* image, int kind, int track) {
  return imageEventCount(image + countsOffset, kind, track);
}

}  // namespace

std::string checkSongImage(const uint8_t* image, size_t size) {
  // The section named is the one the image ends in. For example, a size of 800 is at least 736 but
  // below 992, so the message names "instrument names".
  if (size < planesOffset) {
    const char* section = size < namesOffset    ? "parameter blocks"
                          : size < countsOffset ? "instrument names"
                                                : "event counts";
    return "song image is " + std::to_string(size) + " bytes, cut short in the " + section +
           " section: the header needs " + std::to_string(planesOffset) + " bytes";
  }
  for (int kind = 0; kind < eventKindCount; ++kind) {
    for (int t = 0; t < trackCount; ++t) {
      const int32_t n = readCount(image, kind, t);
      // Only the upper limit is checked; a negative count passes and is read as an empty stream.
      if (n > streamCapacity) {
        const size_t at = countsOffset + imageCountOffset(kind, t);
        return "event counts: track " + std::to_string(t) + " has " + std::to_string(n) + " " +
               kindNames[kind] + " events (count at byte offset " + std::to_string(at) +
               "), above the limit of " + std::to_string(streamCapacity);
      }
    }
  }
  size_t offset = planesOffset;
  // The planes are walked track by track and then kind by kind, the same order loadEvents reads
  // them in.
  for (int t = 0; t < trackCount; ++t) {
    for (int kind = 0; kind < eventKindCount; ++kind) {
      const int32_t n = readCount(image, kind, t);
      if (n <= 0) continue;
      const size_t need = eventSize * static_cast<size_t>(n);
      // The remaining space is compared, rather than offset + need, and offset never exceeds size
      // here, so the subtraction cannot wrap. For example, a count of 50,000 needs 400,000 bytes.
      if (size - offset < need) {
        return "event planes: the " + std::to_string(n) + " " + kindNames[kind] +
               " events of track " + std::to_string(t) + " need " + std::to_string(need) +
               " bytes at byte offset " + std::to_string(offset) + ", but only " +
               std::to_string(size - offset) + " remain";
      }
      offset += need;
    }
  }
  // Bytes past the last stream make the image fail the check.
  if (offset != size) {
    return "event planes: " + std::to_string(size - offset) + " bytes left over at byte offset " +
           std::to_string(offset) + ", past the last event plane of track 15";
  }
  // An empty string means the image passed every check.
  return {};
}

}  // namespace tickwave
