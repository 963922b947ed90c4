// The processor time of the render threads while a song plays at real-time pace:
// each block is rendered, then the program sleeps until the block's time has
// passed (64 frames at 44,100 Hz, 1.451 ms), as a player's streaming thread does.
// Prints, for the calling thread and each helper thread, the processor time
// (user + system, from /proc/self/task/*/stat, in clock ticks of 10 ms) as a
// share of one core over the run. The helper thread's share with a song that
// never needs it is its idle cost; with a dense song, compare the sum of the
// threads' shares with a run of --threads 1.
// Usage: tickwave_render_thread_idle [--seconds S] [--threads 1|2] [--heaviest | SONG]
//        (60 seconds, 2 threads and the built-in song by default; the song loops)
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_songs.h"
#include "fast/synth.h"
#include "song/song_reader.h"
#include "tools/song_source.h"
#include "tools/song_summary.h"

namespace {

struct ThreadTime {
  long tid;
  double seconds;  // user + system
};

// Every thread of this process with its processor time so far.
std::vector<ThreadTime> threadTimes() {
  std::vector<ThreadTime> times;
  DIR* dir = opendir("/proc/self/task");
  if (!dir) return times;
  const double tick = 1.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const std::string path = std::string("/proc/self/task/") + entry->d_name + "/stat";
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) continue;
    char line[1024] = {};
    const size_t n = std::fread(line, 1, sizeof line - 1, file);
    std::fclose(file);
    line[n] = 0;
    // Fields after the command name (which may hold spaces) in parentheses:
    // state is field 3, utime and stime fields 14 and 15.
    const char* rest = std::strrchr(line, ')');
    if (!rest) continue;
    unsigned long utime = 0, stime = 0;
    if (std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime,
                    &stime) != 2) {
      continue;
    }
    times.push_back({std::atol(entry->d_name), static_cast<double>(utime + stime) * tick});
  }
  closedir(dir);
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tickwave;
  double seconds = 60;
  int threads = 2;
  bool heaviest = false;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
      threads = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--heaviest") == 0) {
      heaviest = true;
    } else {
      path = argv[i];
    }
  }
  std::vector<uint8_t> image;
  std::string name = "heaviest load";
  if (heaviest) {
    image = bench::heaviestSong();
  } else {
    std::string error;
    const auto source = loadSongSource(path, error);
    if (!source) {
      std::fprintf(stderr, "tickwave_render_thread_idle: %s\n", error.c_str());
      return 2;
    }
    image = source->image;
    name = source->name;
  }
  const int64_t loopBlocks = summarizeSong(image).framesWithTail(5.0) / blockFrames + 1;
  auto synth = std::make_unique<Synth>();
  SongReader reader{image.data()};
  loadSong(reader, *synth);
  synth->setRenderThreads(threads);
  synth->sequencer->start();

  using Clock = std::chrono::steady_clock;
  const auto blockTime = std::chrono::duration<double>(blockFrames / double(sampleRate));
  const auto totalBlocks = static_cast<int64_t>(seconds * sampleRate / blockFrames);
  const std::vector<ThreadTime> before = threadTimes();
  const auto start = Clock::now();
  int64_t late = 0;
  for (int64_t block = 0; block < totalBlocks; ++block) {
    if (block > 0 && block % loopBlocks == 0) synth->sequencer->start();
    synth->renderBlock();
    const auto due = start + std::chrono::duration_cast<Clock::duration>(blockTime * (block + 1));
    if (Clock::now() > due) ++late;
    std::this_thread::sleep_until(due);
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const std::vector<ThreadTime> after = threadTimes();

  std::printf("%s, %.0f s at real-time pace, %d render thread%s, %lld of %lld blocks late\n",
              name.c_str(), wall, threads, threads == 1 ? "" : "s", static_cast<long long>(late),
              static_cast<long long>(totalBlocks));
  double total = 0;
  for (const ThreadTime& t : after) {
    double was = 0;
    for (const ThreadTime& b : before) {
      if (b.tid == t.tid) was = b.seconds;
    }
    const double share = 100 * (t.seconds - was) / wall;
    total += share;
    std::printf("  %-16s %8.3f s  %6.2f %% of one core\n",
                t.tid == getpid() ? "calling thread" : "helper thread", t.seconds - was, share);
  }
  std::printf("  %-16s %8s    %6.2f %% of one core\n", "all threads", "", total);
  return 0;
}
