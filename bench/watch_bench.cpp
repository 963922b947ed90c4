// Google Benchmark of the watched song file: from the save of an edit to the
// first block of the edited song, while the built-in song plays its last bars.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "compose/song_playback.h"
#include "compose/song_position.h"
#include "compose/song_watcher.h"
#include "songtext/song_compiler.h"
#include "songtext/song_image_codec.h"

namespace tickwave {
namespace {

namespace fs = std::filesystem;

std::string builtinSongText() {
  std::ifstream file(TICKWAVE_BUILTIN_SONG_TEXT, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void save(const fs::path& path, const std::string& text) {
  const auto before = fs::exists(path) ? fs::last_write_time(path) : fs::file_time_type{};
  std::ofstream(path, std::ios::binary) << text;
  if (fs::last_write_time(path) == before)
    fs::last_write_time(path, before + std::chrono::seconds(1));
}

// Plays bar 83 of 84 and saves, turn by turn, the song with a note added in
// bar state.range(0) and the song without it: each save is an edit there.
void saveToFirstBlock(benchmark::State& state) {
  const std::string original = builtinSongText();
  const std::string edit = "\n  at bar " + std::to_string(state.range(0)) + " C-5:2\n  at 0";
  std::string edited = original;
  edited.insert(edited.find("track 10") + 8, edit);

  const fs::path path =
      fs::temp_directory_path() / ("tickwave-watch-bench-" + std::to_string(getpid()) + ".twsong");
  save(path, original);
  const CompileResult song = compileSongText(original, path.string());
  std::string error;
  const int64_t from = *parsePosition("83", song.timing, error);
  SongPlayback playback(encodeSongImage(song.song), {from, std::nullopt, false});
  SongWatcher watcher(path.string(), playback);
  std::vector<int16_t> block(2 * 64);
  std::vector<int16_t> start(2 * 1'000);
  playback.fill(start.data(), 1'000);

  bool edit_saved = false;
  for (auto _ : state) {
    edit_saved = !edit_saved;
    save(path, edit_saved ? edited : original);
    watcher.poll();
    const auto lines = watcher.finishSwitches();
    playback.fill(block.data(), 64);
    if (lines.size() != 1) state.SkipWithError("the song did not switch");
  }
  state.counters["snapshot_MB"] = static_cast<double>(playback.snapshotBytes()) / 1e6;
  state.counters["snapshots"] = static_cast<double>(playback.snapshotCount());
  state.counters["rendered_from_tick"] = static_cast<double>(playback.lastReplaceStart());
  fs::remove(path);
}
BENCHMARK(saveToFirstBlock)
    ->Arg(2)
    ->Arg(20)
    ->Arg(40)
    ->Arg(60)
    ->Arg(80)
    ->Arg(84)
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace tickwave

BENCHMARK_MAIN();
