// Watches a song file while it plays: recompiles it when it is saved and switches the playback to
// it.
#include "compose/song_watcher.h"

#include <chrono>
#include <system_error>

#include "compose/compiled_song.h"
#include "compose/song_position.h"
#include "platform/utf8_path.h"
#include "song/song_reader.h"
#include "songtext/file_bytes.h"
#include "synth/engine_block.h"

namespace tickwave {

namespace {

std::filesystem::file_time_type writeTime(const std::string& path) {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(utf8Path(path), error);
  // On a failed look the default time is returned, so a missing file reads as one unchanging time
  // until it is written again.
  return error ? std::filesystem::file_time_type{} : time;
}

// The whole file; false when it cannot be read.
bool readText(const std::string& path, std::string& text) {
  std::string error;
  // The read error's text is dropped; poll reports its own line.
  return readFileBytes(path, text, error);
}

}  // namespace

SongWatcher::SongWatcher(std::string path, SongPlayback& playback)
    : path_(std::move(path)), playback_(playback) {
  // Records the current time and text so the first poll does not recompile the song already
  // playing.
  lastWrite_ = writeTime(path_);
  readText(path_, lastText_);
}

SongWatcher::~SongWatcher() {
  // The switching task captures this and calls playback_, so it must finish before the members go.
  if (switching_.valid()) switching_.wait();
}

std::vector<std::string> SongWatcher::poll() {
  std::vector<std::string> lines;
  // Reports a switch that has already finished, without blocking, and starts the waiting song in
  // its place.
  collect(lines, false);
  const auto written = writeTime(path_);
  if (written == lastWrite_) return lines;
  lastWrite_ = written;
  std::string text;
  if (!readText(path_, text)) {
    lines.push_back(path_ + ": cannot read the file; the song plays on unchanged");
    return lines;
  }
  // A save that leaves the bytes unchanged recompiles nothing.
  if (text == lastText_) return lines;
  lastText_ = text;

  CompiledSong compiled = compileSongImage(text, path_);
  if (!compiled.result.ok()) {
    for (const CompileError& error : compiled.result.errors) lines.push_back(error.toString());
    lines.push_back(path_ + ": not switched; the song plays on unchanged");
    return lines;
  }
  if (!compiled.ok()) {
    lines.push_back(path_ + ": " + compiled.imageProblem + "; the song plays on unchanged");
    return lines;
  }
  Compiled song{std::move(compiled.image), compiled.result.timing};
  if (switching_.valid()) {
    // Overwrites any song already waiting, so of several saves during one switch only the last is
    // switched to.
    waiting_ = std::move(song);
  } else {
    startSwitch(std::move(song));
  }
  return lines;
}

std::vector<std::string> SongWatcher::finishSwitches() {
  std::vector<std::string> lines;
  while (switching_.valid()) collect(lines, true);
  return lines;
}

void SongWatcher::collect(std::vector<std::string>& lines, bool wait) {
  if (!switching_.valid()) return;
  // A zero wait only checks whether the switch is ready.
  if (!wait && switching_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  // get leaves the future invalid, so no switch counts as under way unless the waiting song starts
  // one.
  lines.push_back(switching_.get());
  if (waiting_) {
    startSwitch(std::move(*waiting_));
    waiting_.reset();
  }
}

void SongWatcher::startSwitch(Compiled song) {
  // The song is moved into the task; the frame is read after replaceSong, so the line names where
  // the new song goes on.
  switching_ = std::async(std::launch::async, [this, song = std::move(song)]() mutable {
    playback_.replaceSong(std::move(song.image));
    const int64_t tick = playback_.frame() / blockFrames;
    return path_ + ": reloaded, going on at " + describeTick(tick, song.timing);
  });
}

}  // namespace tickwave
