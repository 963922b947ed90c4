// tickwave compile and tickwave decompile: song text to song image and back.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <string>

#include "compose/compiled_song.h"
#include "songtext/file_bytes.h"
#include "songtext/song_decompiler.h"
#include "songtext/song_image_codec.h"
#include "tools/commands.h"
#include "tools/song_source.h"
#include "tools/values_in_units.h"

namespace tickwave {

namespace {

// Shared by both commands; compile reads only song and output.
struct CompileOptions {
  std::string song;
  std::string output;
  bool eventLists = false;  // decompile: every stream event by event
  bool units = false;       // decompile: values in their units
};

// Reads the file bytes as they are, with no check of the kind of file. Every error and then every
// warning is printed before the result is judged, so one run shows them all. Returns 1 after any
// failed read, compile, image check or write, and 0 otherwise.
int runCompile(const CompileOptions& options) {
  std::string text;
  std::string error;
  if (!readFileBytes(options.song, text, error)) {
    std::fprintf(stderr, "tickwave compile: %s\n", error.c_str());
    return 1;
  }
  const CompiledSong compiled = compileSongImage(text, options.song);
  for (const CompileError& e : compiled.result.errors)
    std::fprintf(stderr, "%s\n", e.toString().c_str());
  for (const CompileError& w : compiled.result.warnings)
    std::fprintf(stderr, "%s\n", w.toString().c_str());
  // Compile errors are checked before the image, so a text with errors is never also reported as
  // an image problem.
  if (!compiled.result.ok()) return 1;
  if (!compiled.ok()) {
    std::fprintf(stderr, "tickwave compile: %s: %s\n", options.song.c_str(),
                 compiled.imageProblem.c_str());
    return 1;
  }
  const std::vector<uint8_t>& image = compiled.image;
  if (!writeFileBytes(options.output, std::string(image.begin(), image.end()), error)) {
    std::fprintf(stderr, "tickwave compile: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

// Goes through loadSongSource, so the input may be an image, a text (compiled first) or, with no
// path, the built-in song. The text always comes from the decoded image.
int runDecompile(const CompileOptions& options) {
  std::string error;
  const auto source = loadSongSource(options.song, error);
  if (!source) {
    std::fprintf(stderr, "tickwave decompile: %s\n", error.c_str());
    return 1;
  }
  const SongData song = decodeSongImage(source->image.data(), source->image.size());
  // --event-lists takes precedence when both flags are given.
  const std::string text = options.eventLists ? decompileSongAsEventLists(song)
                           : options.units    ? decompileSongInUnits(song)
                                              : decompileSong(song);
  if (options.output.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    // The flush makes a failed write to standard output, such as a closed pipe, give exit code 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (!writeFileBytes(options.output, text, error)) {
    std::fprintf(stderr, "tickwave decompile: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

// Each command's options sit in a shared_ptr captured by its callback, so they outlive this
// function while CLI11 parses into them. Each callback hands its exit code, 0 included, back
// through CLI::RuntimeError.
void addSongTextCommands(CLI::App& app) {
  auto compile = std::make_shared<CompileOptions>();
  CLI::App* cmd =
      app.add_subcommand("compile", "Compile a song text (docs/song-format.md) into a song image");
  cmd->add_option("song", compile->song, "Song text")->required();
  cmd->add_option("-o,--output", compile->output, "Song image to write")->required();
  cmd->callback([compile] { throw CLI::RuntimeError(runCompile(*compile)); });

  auto decompile = std::make_shared<CompileOptions>();
  // cmd is reused for the second subcommand.
  cmd =
      app.add_subcommand("decompile", "Write a song as text that compiles back to the same image");
  // Not required: an omitted song leaves the string empty, which loadSongSource takes as the
  // built-in song.
  cmd->add_option("song", decompile->song, "Song image or text; the built-in song when omitted");
  cmd->add_option("-o,--output", decompile->output,
                  "Text file to write; standard output when omitted");
  cmd->add_flag("--event-lists", decompile->eventLists,
                "List every stream event by event instead of writing notes and patterns");
  cmd->add_flag("--units", decompile->units,
                "Write parameter values in their units (-5.8 dB, 1.27 kHz, 170 ms, saw) where "
                "they read back to the same byte");
  cmd->callback([decompile] { throw CLI::RuntimeError(runDecompile(*decompile)); });
}

}  // namespace tickwave
