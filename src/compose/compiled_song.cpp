// A song text made into a checked song image.
#include "compose/compiled_song.h"

#include "song/song_reader.h"
#include "songtext/song_image_codec.h"

namespace tickwave {

CompiledSong compileSongImage(std::string_view text, const std::string& fileName) {
  CompiledSong out{compileSongText(text, fileName), {}, {}};
  if (!out.result.ok()) return out;
  std::vector<uint8_t> image = encodeSongImage(out.result.song);
  out.imageProblem = checkSongImage(image.data(), image.size());
  if (out.imageProblem.empty()) out.image = std::move(image);
  return out;
}

}  // namespace tickwave
