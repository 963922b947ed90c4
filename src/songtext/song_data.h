// A song in memory: what a song image holds, field by field, with nothing lost.
#pragma once

#include <array>
#include <cstdint>

#include "song/param_id.h"
#include "song/song_image_layout.h"
#include "songtext/event_stream.h"

namespace tickwave {

using InstrumentName = std::array<uint8_t, nameSize>;  // any bytes, zero-padded by convention

struct SongData {
  std::array<InstrumentParams, trackCount> params;  // channel c plays track c
  std::array<InstrumentName, trackCount> names{};
  // streams[track][noteOnStream / noteOffStream / paramStream]
  std::array<std::array<EventStream, eventKindCount>, trackCount> streams;

  SongData() { params.fill(defaultParams); }

  bool operator==(const SongData& other) const = default;
};

}  // namespace tickwave
