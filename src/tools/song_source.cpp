// Where a command's song comes from: a file named on the command line or the built-in image.
#include "tools/song_source.h"

#include <fstream>
#include <iterator>

#include "assets.h"
#include "song/song_reader.h"
#include "songtext/song_compiler.h"
#include "songtext/song_image_codec.h"
#include "songtext/song_text_format.h"

namespace tickwave {

std::optional<SongSource> loadSongSource(const std::string& path, std::string& error) {
  SongSource source;
  if (path.empty()) {
    source.name = "built-in song";
    source.image.assign(builtinSong, builtinSong + builtinSong_size);
  } else {
    source.name = path;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      error = path + ": cannot open the file";
      return std::nullopt;
    }
    source.image.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad()) {
      error = path + ": cannot read the file";
      return std::nullopt;
    }
  }
  if (isSongText(source.image.data(), source.image.size())) {
    const std::string_view text(reinterpret_cast<const char*>(source.image.data()),
                                source.image.size());
    const CompileResult result = compileSongText(text, source.name);
    if (!result.ok()) {
      // One line: the first error, which names the file, line and column.
      error = result.errors[0].toString();
      if (result.errors.size() > 1) {
        error += " (and " + std::to_string(result.errors.size() - 1) +
                 " more; tickwave compile lists them all)";
      }
      return std::nullopt;
    }
    source.image = encodeSongImage(result.song);
  }
  const std::string problem = checkSongImage(source.image.data(), source.image.size());
  if (!problem.empty()) {
    error = source.name + ": " + problem;
    return std::nullopt;
  }
  return source;
}

}  // namespace tickwave
