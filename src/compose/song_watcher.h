// Watches a song file while it plays: recompiles it when it is saved and switches the playback to
// it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "compose/song_playback.h"

namespace tickwave {

class SongWatcher {
 public:
  // The playback must be playing the file's song as it is now.
  SongWatcher(std::string path, SongPlayback& playback);

  // Looks at the file; when it was saved since the last look and its bytes
  // changed, compiles it and goes on with the new song, or, on an error,
  // keeps the old one. Returns the lines to show: the errors, or where the
  // new song goes on; none when nothing changed.
  std::vector<std::string> poll();

 private:
  std::string path_;
  SongPlayback& playback_;
  std::filesystem::file_time_type lastWrite_{};
  std::string lastText_;
};

}  // namespace tickwave
