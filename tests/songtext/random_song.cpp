// Seeded random songs for round-trip tests.
#include "random_song.h"

#include <algorithm>
#include <limits>

namespace tickwave::testing {

namespace {

// Both ends are inclusive: uniform(rng, 1, 6) can give any value from 1 to 6.
int uniform(std::mt19937& rng, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(rng);
}

uint8_t anyByte(std::mt19937& rng) {
  return static_cast<uint8_t>(uniform(rng, 0, 255));
}

// Draws a value from 0 to 99, so percent 0 is never true, 100 is always true, and 30 is true for
// 30 of the 100 values.
bool chance(std::mt19937& rng, int percent) {
  return uniform(rng, 0, 99) < percent;
}

// About half the tracks get 1 to 6 parameter bytes overwritten, and the indices may repeat. About
// half get a name of 0 to nameSize bytes, mostly lowercase letters. Bytes past that length keep
// whatever SongData starts with.
void randomBlocks(SongData& song, std::mt19937& rng) {
  for (int c = 0; c < trackCount; ++c) {
    if (chance(rng, 50)) {
      for (int k = uniform(rng, 1, 6); k > 0; --k)
        song.params[c][uniform(rng, 0, paramCount - 1)] = anyByte(rng);
    }
    if (chance(rng, 50)) {
      const int length = uniform(rng, 0, static_cast<int>(nameSize));
      for (int i = 0; i < length; ++i)
        song.names[c][i] =
            chance(rng, 70) ? static_cast<uint8_t>(uniform(rng, 'a', 'z')) : anyByte(rng);
    }
  }
}

// Notes on a grid of `grid` ticks from a possibly negative start: chords,
// overlaps of one note number, lone note-ons and note-offs, changes on the
// same ticks as notes.
void musicalTrack(std::array<EventStream, eventKindCount>& streams, std::mt19937& rng) {
  static constexpr int grids[] = {1, 3, 45, 86, 160};
  const int grid = grids[uniform(rng, 0, 4)];
  // A fifth of the tracks start 1 to 20 rows before zero, so ticks go negative: row -2 on grid 45
  // gives tick -90.
  const int start = chance(rng, 20) ? -uniform(rng, 1, 20) : 0;
  const uint8_t velocity = chance(rng, 60) ? 100 : anyByte(rng);
  std::vector<SongEvent>& ons = streams[noteOnStream].events;
  std::vector<SongEvent>& offs = streams[noteOffStream].events;
  std::vector<SongEvent>& params = streams[paramStream].events;
  int row = start;
  for (int n = uniform(rng, 0, 30); n > 0; --n) {
    // A step of 0 puts the next group on the same row, which makes overlaps and repeats of one
    // note number.
    row += uniform(rng, 0, 3);
    const int chord = chance(rng, 20) ? uniform(rng, 2, 4) : 1;
    const int length = chance(rng, 10) ? 0 : uniform(rng, 1, 12);  // 0: a lone note-on
    for (int k = 0; k < chord; ++k) {
      const auto note = static_cast<uint8_t>(chance(rng, 5) ? 255 : uniform(rng, 20, 60));
      ons.push_back(event(note, chance(rng, 90) ? velocity : anyByte(rng), row * grid));
      // Note-offs land length rows later, yet they are pushed before later note-ons, so this
      // stream is out of tick order until it is sorted below.
      if (length > 0) offs.push_back(event(note, 0, (row + length) * grid));
    }
    // A note-off on the group's own tick, for a number that may match no sounding note.
    if (chance(rng, 10))
      offs.push_back(event(static_cast<uint8_t>(uniform(rng, 20, 60)), 0, row * grid));
    if (chance(rng, 30)) {
      const uint8_t index =
          chance(rng, 80) ? static_cast<uint8_t>(uniform(rng, 1, 45)) : anyByte(rng);
      params.push_back(event(index, anyByte(rng), row * grid));
    }
  }
  // Both sorts are stable, so a chord's note-ons keep their push order within a tick. Note-offs
  // are ordered by tick, then by note number, as the readable form expects.
  std::stable_sort(ons.begin(), ons.end(),
                   [](const SongEvent& a, const SongEvent& b) { return a.tick < b.tick; });
  std::stable_sort(offs.begin(), offs.end(), [](const SongEvent& a, const SongEvent& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.data0 < b.data0;
  });
}

// One of four shapes: within 2 of the lowest 32-bit tick, within 2 of the highest, a raw 32-bit
// draw cast to signed, or a small value near zero, which is twice as likely as each of the others.
int32_t oddTick(std::mt19937& rng) {
  switch (uniform(rng, 0, 4)) {
    case 0:
      return std::numeric_limits<int32_t>::min() + uniform(rng, 0, 2);
    case 1:
      return std::numeric_limits<int32_t>::max() - uniform(rng, 0, 2);
    case 2:
      return static_cast<int32_t>(rng());
    default:
      return uniform(rng, -50, 500);
  }
}

// A quarter of the streams get only a negative emptyCount and no events. The rest get 1 to 12
// events, and each event may be pushed twice.
void oddStream(EventStream& stream, std::mt19937& rng) {
  if (chance(rng, 25)) {
    stream.emptyCount =
        chance(rng, 30) ? std::numeric_limits<int32_t>::min() : -uniform(rng, 1, 1'000'000);
    return;
  }
  for (int n = uniform(rng, 1, 12); n > 0; --n) {
    SongEvent e = event(anyByte(rng), chance(rng, 50) ? 0 : anyByte(rng), oddTick(rng));
    if (chance(rng, 30)) e.reserved[uniform(rng, 0, 1)] = anyByte(rng);
    stream.events.push_back(e);
    if (chance(rng, 15)) stream.events.push_back(e);  // a duplicate
  }
}

}  // namespace

// The reserved bytes keep whatever SongEvent's own initialisation gives them.
SongEvent event(uint8_t data0, uint8_t data1, int32_t tick) {
  SongEvent e;
  e.data0 = data0;
  e.data1 = data1;
  e.tick = tick;
  return e;
}

SongData randomMusicalSong(std::mt19937& rng) {
  SongData song;
  randomBlocks(song, rng);
  for (int t = 0; t < trackCount; ++t) {
    // Tracks not drawn here are left as SongData starts them.
    if (chance(rng, 60)) musicalTrack(song.streams[t], rng);
  }
  return song;
}

SongData randomOddSong(std::mt19937& rng) {
  SongData song;
  randomBlocks(song, rng);
  for (int t = 0; t < trackCount; ++t) {
    // A track is either wholly musical or made of odd streams, and each of its streams is drawn
    // separately.
    if (chance(rng, 40)) {
      musicalTrack(song.streams[t], rng);
    } else {
      for (EventStream& stream : song.streams[t]) {
        if (chance(rng, 60)) oddStream(stream, rng);
      }
    }
  }
  return song;
}

}  // namespace tickwave::testing
