// tickwave events: the note timeline, every event the engine delivers, as CSV or JSON.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "compose/note_timeline.h"
#include "platform/utf8_path.h"
#include "tools/commands.h"
#include "tools/song_source.h"

namespace tickwave {

namespace {

// Filled by CLI11 while parsing and read by the callback; an empty output means standard output.
struct EventsOptions {
  std::string song;
  std::string output;
};

// Case-sensitive suffix test: "t.json" matches ".json", "T.JSON" does not.
bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

int runEvents(const EventsOptions& options) {
  std::string error;
  const auto source = loadSongSource(options.song, error);
  if (!source) {
    std::fprintf(stderr, "tickwave events: %s\n", error.c_str());
    return 1;
  }
  // The format comes from the output name: none gives CSV on standard output, ".json" gives JSON,
  // ".csv" gives CSV. Any other name is rejected here, before the timeline is computed or a file
  // is created.
  const bool json = endsWith(options.output, ".json");
  if (!options.output.empty() && !json && !endsWith(options.output, ".csv")) {
    std::fprintf(stderr, "tickwave events: %s: write .json or .csv\n", options.output.c_str());
    return 1;
  }
  const std::vector<DeliveredEvent> events = deliveredEvents(source->image);
  std::ofstream file;
  if (!options.output.empty()) {
    // Binary mode keeps the line endings exactly as the writers emit them; utf8Path turns the
    // UTF-8 argument into a path the platform can open.
    file.open(utf8Path(options.output), std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "tickwave events: %s: cannot write the file\n", options.output.c_str());
      return 1;
    }
  }
  // One stream for both writers, so standard output and the file take the same path below.
  std::ostream& out = options.output.empty() ? std::cout : file;
  if (json) {
    writeTimelineJson(out, events, source->timing);
  } else {
    writeTimelineCsv(out, events, source->timing);
  }
  // Flushing first makes buffered write errors, such as a full disk, show up in the stream state
  // checked next.
  out.flush();
  if (!out) {
    std::fprintf(stderr, "tickwave events: cannot write the timeline\n");
    return 1;
  }
  return 0;
}

}  // namespace

void addEventsCommand(CLI::App& app) {
  // Shared so that the option storage outlives this function and lives as long as the callback
  // that reads it.
  auto options = std::make_shared<EventsOptions>();
  CLI::App* cmd = app.add_subcommand(
      "events",
      "List every note-on, note-off and parameter change as the engine delivers it, "
      "with block, tick, seconds, bar.beat, channel and note (CSV; JSON for -o FILE.json)");
  cmd->add_option("song", options->song, "Song image or text; the built-in song when omitted");
  cmd->add_option("-o,--output", options->output,
                  "FILE.csv or FILE.json; standard output (CSV) when omitted");
  // The exit code travels as an exception to runCommandLine's catch, which returns it.
  cmd->callback([options] { throw CLI::RuntimeError(runEvents(*options)); });
}

}  // namespace tickwave
