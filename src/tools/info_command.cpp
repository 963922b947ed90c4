// tickwave info: what a song holds, track by track (ticks, bars and times) and channel by channel.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "compose/song_position.h"
#include "core/engine_block.h"
#include "song/param_id.h"
#include "song/song_image_layout.h"
#include "tools/commands.h"
#include "tools/song_source.h"
#include "tools/song_summary.h"
#include "tools/values_in_units.h"

namespace tickwave {

namespace {

// "13.3.2 0:22.85": the bar, beat and row (a song text) and the time of a tick.
std::string barAndTime(int64_t tick, const SongTiming& timing) {
  // A tick is one block of blockFrames frames, so its time is tick × blockFrames / sampleRate
  // seconds.
  const std::string time = formatTime(static_cast<double>(tick) * blockFrames / sampleRate);
  // Only song texts have rows; for an image the time stands alone.
  return timing.hasRows() ? formatBarBeatRow(tick, timing) + " " + time : time;
}

// The headings of the two tick columns match what barAndTime prints: "bar, time" with rows, "time"
// without.
void printTracks(const SongSummary& summary, const SongTiming& timing) {
  std::printf("%-6s %8s %8s %8s %10s %16s %10s %16s\n", "track", "note-on", "note-off", "param",
              "first", timing.hasRows() ? "bar, time" : "time", "last",
              timing.hasRows() ? "bar, time" : "time");
  for (int t = 0; t < trackCount; ++t) {
    const TrackSummary& track = summary.tracks[t];
    // A track without events prints its counts and dashes in place of the first and last ticks,
    // since those ticks mean nothing.
    if (track.hasEvents) {
      std::printf("%-6d %8d %8d %8d %10d %16s %10d %16s\n", t, track.counts[0], track.counts[1],
                  track.counts[2], track.firstTick, barAndTime(track.firstTick, timing).c_str(),
                  track.lastTick, barAndTime(track.lastTick, timing).c_str());
    } else {
      std::printf("%-6d %8d %8d %8d %10s %16s %10s %16s\n", t, track.counts[0], track.counts[1],
                  track.counts[2], "-", "-", "-", "-");
    }
  }
}

// The image holds trackCount parameter blocks of paramCount bytes from paramBlocksOffset, so
// channel c's parameter i is the byte at paramBlocksOffset + c × paramCount + i. The image must be
// long enough to hold every block.
void printParams(const std::vector<uint8_t>& image) {
  std::printf("\n%-22s", "parameter");
  for (int c = 0; c < trackCount; ++c) std::printf(" %3d", c);
  std::printf("\n");
  for (int i = 0; i < paramCount; ++i) {
    // %.*s with the view's size prints the string_view, which need not end in a zero byte.
    std::printf("%2d %-19.*s", i, static_cast<int>(paramNames[i].size()), paramNames[i].data());
    for (int c = 0; c < trackCount; ++c)
      std::printf(" %3d", image[paramBlocksOffset + c * paramCount + i]);
    std::printf("\n");
  }
}

// Each instrument's values that differ from the defaults, in their units.
void printParamsInUnits(const std::vector<uint8_t>& image) {
  std::printf("\nin units (the values that differ from the defaults):\n");
  for (int c = 0; c < trackCount; ++c) {
    InstrumentParams params;
    // One channel's block is copied into its InstrumentParams so paramsInUnits can read it alone.
    std::copy_n(image.begin() + paramBlocksOffset + c * paramCount, paramCount, params.begin());
    const std::string values = paramsInUnits(params);
    // A channel whose values all match the defaults gives an empty string and no line.
    if (!values.empty()) std::printf("%2d%s\n", c, values.c_str());
  }
}

int runInfo(const std::string& path) {
  std::string error;
  const auto source = loadSongSource(path, error);
  if (!source) {
    std::fprintf(stderr, "tickwave info: %s\n", error.c_str());
    return 1;
  }
  const SongSummary summary = summarizeSong(source->image);
  std::printf("%s: %zu bytes\n", source->name.c_str(), source->image.size());
  // Zero when the song has no events, or when its last event is at tick 0.
  const double seconds = summary.hasEvents && summary.lastTick > 0
                             ? summary.lastTick * double{blockFrames} / sampleRate
                             : 0.0;
  // lastTick is only meaningful when there are events; 0 stands in for an empty song in both the
  // tick and the bar.
  const int32_t lastTick = summary.hasEvents ? summary.lastTick : 0;
  const std::string bar =
      source->timing.hasRows() ? ", bar " + formatBarBeatRow(lastTick, source->timing) : "";
  std::printf("length: %.2f s to the last event (tick %d%s; one tick is 64 frames)\n\n", seconds,
              lastTick, bar.c_str());
  printTracks(summary, source->timing);
  printParams(source->image);
  printParamsInUnits(source->image);
  return 0;
}

}  // namespace

void addInfoCommand(CLI::App& app) {
  auto path = std::make_shared<std::string>();
  CLI::App* cmd =
      app.add_subcommand("info", "Show a song's tracks, length and instrument parameters");
  cmd->add_option("song", *path, "Song image; the built-in song when omitted");
  // The exit code reaches runCommandLine as a thrown CLI::RuntimeError.
  cmd->callback([path] { throw CLI::RuntimeError(runInfo(*path)); });
}

}  // namespace tickwave
