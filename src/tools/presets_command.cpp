// tickwave presets: the preset library, and one preset alone as a song text or a render.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "compose/compiled_song.h"
#include "compose/song_playback.h"
#include "songtext/file_bytes.h"
#include "songtext/note_name.h"
#include "songtext/presets.h"
#include "songtext/spelling.h"
#include "tools/audio_file_output.h"
#include "tools/commands.h"
#include "tools/song_summary.h"

namespace tickwave {

namespace {

// An audition ends this long after its note-off: time for the release, the
// echo and most of the reverb.
constexpr double auditionTailSeconds = 2.0;

// Parsed by addPresetsCommand into a shared_ptr the callback reads; an empty name means list, an
// empty output means standard output.
struct PresetsOptions {
  std::string name;
  std::string output;
};

void listPresets() {
  std::printf("%-12s %-8s %s\n", "preset", "note", "sound");
  for (const PresetDef& preset : builtinPresets()) {
    // The note column joins the preset's note name and its row count with a colon.
    const std::string note = noteName(preset.note) + ":" + std::to_string(preset.rows);
    std::printf("%-12s %-8s %s\n", preset.name.c_str(), note.c_str(), preset.description.c_str());
  }
}

// The size test comes first, so compare never gets an offset below zero.
bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// One preset's audition song goes to standard output, to a .twsong file as text, or, for any other
// output name, through the engine into an audio file.
int showPreset(const PresetsOptions& options) {
  const PresetDef* preset = findBuiltinPreset(options.name);
  if (!preset) {
    // Every preset name is a candidate for didYouMean's suggestion.
    std::vector<std::string_view> names;
    for (const PresetDef& p : builtinPresets()) names.push_back(p.name);
    std::fprintf(stderr, "tickwave presets: unknown preset \"%s\"%s; tickwave presets lists them\n",
                 options.name.c_str(), didYouMean(options.name, names).c_str());
    return 1;
  }
  const std::string text = presetAuditionSong(*preset);
  std::string error;
  if (options.output.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    // The flush result decides the status, so a failed write to standard output returns 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // Only .twsong is caught here; every other extension is left to writeAudioFile to accept or
  // reject.
  if (endsWith(options.output, ".twsong")) {
    if (writeFileBytes(options.output, text, error)) return 0;
    std::fprintf(stderr, "tickwave presets: %s\n", error.c_str());
    return 1;
  }
  // The preset's name plus .twsong stands as the file name the compile is given.
  const CompiledSong song = compileSongImage(text, preset->name + ".twsong");
  if (!song.ok()) {
    std::fprintf(
        stderr, "tickwave presets: %s\n",
        song.result.ok() ? song.imageProblem.c_str() : song.result.errors[0].toString().c_str());
    return 1;
  }
  // From the first tick, every channel heard, two render threads, no watch.
  SongPlayback playback(song.image, {}, allChannels, 2, false);
  // The length is the song's frames plus auditionTailSeconds, so the release and echo end up in
  // the file.
  return writeAudioFile(options.output, playback,
                        summarizeSong(song.image).framesWithTail(auditionTailSeconds), preset->name,
                        "presets");
}

}  // namespace

void addPresetsCommand(CLI::App& app) {
  auto options = std::make_shared<PresetsOptions>();
  CLI::App* cmd = app.add_subcommand(
      "presets", "List the preset library, or give one preset alone as a song text or a render");
  cmd->add_option("name", options->name,
                  "A preset: its audition song (the preset on channel 0 playing its note) is "
                  "written to standard output, or to -o");
  cmd->add_option("-o,--output", options->output,
                  "With a preset: a .twsong file for the song text, or .wav, .flac or .ogg for "
                  "its render");
  // With no name the library is listed and the program exits with 0.
  cmd->callback([options] {
    if (options->name.empty()) {
      listPresets();
      throw CLI::RuntimeError(0);
    }
    throw CLI::RuntimeError(showPreset(*options));
  });
}

}  // namespace tickwave
