// Watches a song file while it plays: recompiles it when it is saved and switches the playback to
// it.
#pragma once

#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "compose/song_playback.h"
#include "songtext/song_timing.h"

namespace tickwave {

// A switch renders the edited song from its first change up to the position
// reached, which takes up to a second for an edit far behind the position:
// it runs on a thread of its own, so the caller's loop (the player's window)
// goes on meanwhile, and the old song plays on until the new one is ready.
class SongWatcher {
 public:
  // The playback must be playing the file's song as it is now.
  SongWatcher(std::string path, SongPlayback& playback);
  // Waits for a switch under way.
  ~SongWatcher();
  SongWatcher(const SongWatcher&) = delete;
  SongWatcher& operator=(const SongWatcher&) = delete;

  // Looks at the file; when it was saved since the last look and its bytes
  // changed, compiles it: on an error the old song plays on; else the switch
  // to the new song starts (after the one under way, if any: of several saves
  // meanwhile, the last is switched to). Returns the lines to show: the
  // errors, and where each switch that has finished went on.
  std::vector<std::string> poll();
  // Waits until every switch started or waiting has finished; returns where
  // each went on.
  std::vector<std::string> finishSwitches();

 private:
  struct Compiled {
    std::vector<uint8_t> image;
    SongTiming timing;
  };
  // The line of a switch that has finished, if any, and the waiting song's
  // switch started in its place. wait: until the one under way is done.
  void collect(std::vector<std::string>& lines, bool wait);
  void startSwitch(Compiled song);

  std::string path_;
  SongPlayback& playback_;
  std::filesystem::file_time_type lastWrite_{};
  std::string lastText_;
  std::future<std::string> switching_;  // the switch under way: its line
  std::optional<Compiled> waiting_;     // saved during a switch: the next to switch to
};

}  // namespace tickwave
