// Reading a song image into an engine: one reader for the fast engine and the
// reference alike.
#pragma once

#include <array>

#include "song/param_id.h"
#include "song/sequencer.h"
#include "song/song_image_layout.h"
#include "song/song_reader.h"

namespace tickwave {

// Copies the image's sixteen parameter blocks (from the reader's cursor) into
// params, reads past the track names and loads the events into the sequencer,
// leaving the cursor past them. The engine then applies every block. The image
// must have passed checkSongImage.
void readSongImage(SongReader& reader, std::array<InstrumentParams, trackCount>& params,
                   Sequencer& sequencer);

}  // namespace tickwave
