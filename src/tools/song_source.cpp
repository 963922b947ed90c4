// Where a command's song comes from: a file named on the command line or the built-in image.
#include "tools/song_source.h"

#include <fstream>
#include <iterator>

#include "assets.h"
#include "song/song_reader.h"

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
  const std::string problem = checkSongImage(source.image.data(), source.image.size());
  if (!problem.empty()) {
    error = source.name + ": " + problem;
    return std::nullopt;
  }
  return source;
}

}  // namespace tickwave
