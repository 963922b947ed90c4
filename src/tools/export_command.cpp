// tickwave export: a song as a C header, to build into a program with the tickwave library.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <string>

#include "songtext/file_bytes.h"
#include "tools/commands.h"
#include "tools/song_header.h"
#include "tools/song_source.h"

namespace tickwave {

namespace {

// The name is used when --name is omitted; per the help, NAME_size also names the size in the
// header.
struct ExportOptions {
  std::string song;
  std::string output;
  std::string name = "tickwave_song";
};

int runExport(const ExportOptions& options) {
  // Checked before the song is loaded, so a bad name fails without reading any file.
  if (!isCIdentifier(options.name)) {
    std::fprintf(stderr, "tickwave export: --name %s is not a C name (letters, digits and _)\n",
                 options.name.c_str());
    return 1;
  }
  std::string error;
  const auto source = loadSongSource(options.song, error);
  if (!source) {
    std::fprintf(stderr, "tickwave export: %s\n", error.c_str());
    return 1;
  }
  // The header holds the checked image under the array name, with the song's source name passed
  // along. Write errors come back in error, which is printed as it is.
  if (!writeFileBytes(options.output, songHeader(source->image, options.name, source->name),
                      error)) {
    std::fprintf(stderr, "tickwave export: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

void addExportCommand(CLI::App& app) {
  auto options = std::make_shared<ExportOptions>();
  CLI::App* cmd = app.add_subcommand(
      "export",
      "Write a song's image as a C header (an array and its size) to build into a program");
  cmd->add_option("song", options->song, "Song image or text; the built-in song when omitted");
  // Required, so CLI11 rejects a call without -o before runExport runs.
  cmd->add_option("-o,--output", options->output, "Header to write")->required();
  // capture_default_str makes the help show "tickwave_song" as the default.
  cmd->add_option("--name", options->name, "Name of the array; NAME_size is its size in bytes")
      ->capture_default_str();
  cmd->callback([options] { throw CLI::RuntimeError(runExport(*options)); });
}

}  // namespace tickwave
