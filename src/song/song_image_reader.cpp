// Reading a song image into an engine.
#include "song/song_image_reader.h"

#include <cstring>

namespace tickwave {

void readSongImage(SongReader& reader, std::array<InstrumentParams, trackCount>& params,
                   Sequencer& sequencer) {
  for (InstrumentParams& block : params) {
    std::memcpy(block.data(), reader.cursor, block.size());
    reader.cursor += block.size();
  }
  reader.cursor += trackCount * nameSize;  // names are read past, not kept
  sequencer.loadEvents(reader);
}

}  // namespace tickwave
