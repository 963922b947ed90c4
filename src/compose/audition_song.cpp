// One note of one instrument of a song, as a song of its own.
#include "compose/audition_song.h"

#include "songtext/song_data.h"
#include "songtext/song_image_codec.h"

namespace tickwave {

std::vector<uint8_t> auditionSong(const std::vector<uint8_t>& image, int channel, uint8_t note,
                                  int32_t heldTicks) {
  const SongData song = decodeSongImage(image.data(), image.size());
  SongData one;
  one.params[channel] = song.params[channel];
  one.names[channel] = song.names[channel];
  // The changes delivered at tick 0, in the order the engine delivers them:
  // stored order up to the first change that falls due later.
  EventStream& changes = one.streams[channel][paramStream];
  for (const SongEvent& event : song.streams[channel][paramStream].events) {
    if (event.tick > 0) break;
    SongEvent atStart = event;
    atStart.tick = 0;
    changes.events.push_back(atStart);
  }
  one.streams[channel][noteOnStream].events.push_back({note, 0, {0, 0}, 0});
  one.streams[channel][noteOffStream].events.push_back(
      {note, 0, {0, 0}, heldTicks < 1 ? 1 : heldTicks});
  return encodeSongImage(one);
}

}  // namespace tickwave
