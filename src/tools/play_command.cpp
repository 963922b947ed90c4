// tickwave play: the player with a song file or the built-in song; a range, a loop, a watched
// file.
#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "app/player.h"
#include "compose/song_playback.h"
#include "compose/song_watcher.h"
#include "tools/channel_options.h"
#include "tools/clip_watch.h"
#include "tools/commands.h"
#include "tools/player_platform.h"
#include "tools/solo_mute.h"
#include "tools/song_range.h"
#include "tools/song_source.h"

namespace tickwave {

namespace {

// What the play subcommand's options parse into; addPlayCommand keeps it behind a shared_ptr so
// that CLI11 writes into the same object the callback later reads.
struct PlayOptions {
  std::string song;
  RangeOptions range;
  bool loop = false;
  bool watch = false;
  ChannelOptions channels;
};

// True only when nothing but the song was given: then runPlay hands the image straight to
// runPlayer, with no SongPlayback, watcher or clip counting.
bool plainPlay(const PlayOptions& options) {
  return options.range.from.empty() && options.range.to.empty() && !options.loop &&
         !options.watch && options.channels.solo.empty() && options.channels.mute.empty();
}

// Looks at the watched file every 50 ms (the main loop never sleeps).
class WatchPoll {
 public:
  explicit WatchPoll(SongWatcher& watcher) : watcher_(watcher) {}

  // Called on every pass of the player's poll; the 50 ms check keeps SongWatcher::poll from
  // running on each pass.
  void operator()() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastLook_ < std::chrono::milliseconds(50)) return;
    lastLook_ = now;
    // Each line poll returns is a status line, printed as it comes.
    for (const std::string& line : watcher_.poll()) std::printf("%s\n", line.c_str());
  }

 private:
  SongWatcher& watcher_;
  std::chrono::steady_clock::time_point lastLook_{};
};

// Warns, loads, resolves the range, then checks --watch and --loop, so a load or range error is
// reported before either of those.
int playRange(const PlayOptions& options) {
  for (const int c : soloedAndMuted(options.channels.solo, options.channels.mute))
    std::fprintf(stderr,
                 "tickwave play: warning: channel %d is both soloed and muted: it is not heard\n",
                 c);
  std::string error;
  const auto source = loadSongSource(options.song, error);
  auto range = source ? songRange(options.range, *source, error) : std::nullopt;
  // The built-in song (an empty path) has no text to watch; this check only runs once the range
  // has resolved, so an earlier error message is kept.
  if (range && options.watch && options.song.empty()) {
    error = "--watch needs a song text to watch";
    range.reset();
  }
  if (!range) {
    std::fprintf(stderr, "tickwave play: %s\n", error.c_str());
    return 1;
  }
  if (options.loop) {
    range->loop = true;
    // Without --to, a loop runs to songEndFrame; if --from lies at or past that end, the loop
    // would be empty and is refused.
    if (!range->to) range->to = songEndFrame(*source);
    if (*range->to <= range->from) {
      std::fprintf(stderr, "tickwave play: --from is past the song's end; nothing to loop\n");
      return 1;
    }
  }
  // Never freed, as the sound device that plays them.
  auto* playback =
      new SongPlayback(source->image, *range, options.channels.heard(), 2, options.watch);
  // The watcher is given the playback, which it updates in place when the watched text recompiles.
  SongWatcher* watcher = options.watch ? new SongWatcher(options.song, *playback) : nullptr;
  return playPlayback(*playback, watcher, new ClipWatch(source->name, source->timing));
}

}  // namespace

// fill renders the next frames and hands them to the clip counter; poll runs the file watch and
// the clip warning; either may be absent (null).
int playPlayback(SongPlayback& playback, SongWatcher* watcher, ClipWatch* clips) {
  Platform platform = startPlayerPlatform();
  PlayerSource player;
  player.fill = [&playback, clips](int16_t* samples, int32_t frames) {
    // Read before fill advances the playback, so the counted samples are numbered from the first
    // frame just rendered.
    const int64_t first = playback.frame();
    playback.fill(samples, frames);
    if (clips) clips->count(samples, frames, first);
  };
  std::function<void()> watch;
  // Left empty without a watcher; poll tests it before calling.
  if (watcher) watch = WatchPoll(*watcher);
  player.poll = [watch, clips] {
    if (watch) watch();
    if (clips) clips->warnIfClipped();
  };
  return runPlayer(platform, player);
}

int playAudition(SongPlayback& playback, double seconds) {
  Platform platform = startPlayerPlatform();
  PlayerSource player;
  // Atomic because fill sets it and poll reads it; the shared_ptr lets both lambda copies see one
  // flag.
  auto filled = std::make_shared<std::atomic<bool>>(false);
  player.fill = [&playback, filled](int16_t* samples, int32_t frames) {
    filled->store(true);
    playback.fill(samples, frames);
  };
  const auto start = std::chrono::steady_clock::now();
  // The sound device holds about 250 ms more than it has played.
  const auto deadline = start + std::chrono::duration<double>(seconds + 0.5);
  player.poll = [&playback, filled, deadline] {
    if (playback.ended()) {
      // Waits for the roughly 250 ms the device still holds, so the end of the note is heard
      // before quitting.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the buffered tail
      quitRequested.store(true);
    } else if (!filled->load() && std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "tickwave audition: no sound device: the note was not heard\n");
      quitRequested.store(true);
    }
  };
  return runPlayer(platform, player);
}

// An empty path plays the built-in song; the image goes to runPlayer as raw bytes.
int runPlay(const std::string& songPath) {
  std::string error;
  const auto source = loadSongSource(songPath, error);
  if (!source) {
    std::fprintf(stderr, "tickwave play: %s\n", error.c_str());
    return 1;
  }
  Platform platform = startPlayerPlatform();
  return runPlayer(platform, source->image.data());
}

void addPlayCommand(CLI::App& app) {
  auto options = std::make_shared<PlayOptions>();
  CLI::App* cmd =
      app.add_subcommand("play",
                         "Play a song in real time until Escape or Enter in its window, or Ctrl-C "
                         "(what tickwave does without a command, with the built-in song)");
  cmd->add_option("song", options->song, "Song image or text; the built-in song when omitted");
  addRangeOptions(*cmd, options->range);
  cmd->add_flag("--loop", options->loop,
                "Play the range (or the whole song, to the end of its last bar) again and again");
  cmd->add_flag("--watch", options->watch,
                "Recompile the song text whenever it is saved and go on with it at the same "
                "position (with --loop at the loop's start); a compile error keeps the old song");
  addChannelOptions(*cmd, options->channels);
  // The exit status leaves the callback as a CLI::RuntimeError, which CLI11 turns into the
  // program's return code.
  cmd->callback([options] {
    throw CLI::RuntimeError(plainPlay(*options) ? runPlay(options->song) : playRange(*options));
  });
}

}  // namespace tickwave
