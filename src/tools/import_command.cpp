// tickwave import: a MIDI file into a song text.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <string>

#include "midi/midi_file.h"
#include "midi/midi_song.h"
#include "songtext/file_bytes.h"
#include "songtext/song_decompiler.h"
#include "songtext/song_image_codec.h"
#include "tools/commands.h"
#include "tools/song_source.h"

namespace tickwave {

namespace {

// instruments is optional; midi and output are required by the options below.
struct ImportOptions {
  std::string midi;
  std::string instruments;  // a song (text or image) whose instruments to take
  std::string output;
};

int fail(const std::string& message) {
  std::fprintf(stderr, "tickwave import: %s\n", message.c_str());
  return 1;
}

// count picks the singular or plural message: 1 uses one, any other count uses many.
void warn(int count, const char* one, const char* many) {
  std::fprintf(stderr, "tickwave import: warning: %d %s\n", count, count == 1 ? one : many);
}

// The song text, its comment line naming the file it came from.
std::string songText(const SongData& song, const std::string& midiPath) {
  std::string text = decompileSong(song);
  const std::string written = "# Written by tickwave decompile.\n";
  const std::string imported = "# Imported from " + midiPath + " by tickwave import.\n";
  const size_t at = text.find(written);
  if (at != std::string::npos) {
    text.replace(at, written.size(), imported);
  } else {
    text.insert(text.find('\n') + 1, imported);
  }
  return text;
}

int runImport(const ImportOptions& options) {
  std::string bytes;
  std::string error;
  // Each step stops at its first failure with exit code 1; MIDI errors are prefixed with the MIDI
  // path.
  if (!readFileBytes(options.midi, bytes, error)) return fail(error);
  MidiFileEvents file;
  if (!readMidiFile(bytes, file, error)) return fail(options.midi + ": " + error);
  // Stays default-constructed when --instruments is omitted, and songFromMidi gets it as it is.
  SongData instruments;
  if (!options.instruments.empty()) {
    const auto source = loadSongSource(options.instruments, error);
    if (!source) return fail(error);
    // The source is loaded through the same loader as the other commands, so text, image or plugin
    // state all end up as an image to decode here.
    instruments = decodeSongImage(source->image.data(), source->image.size());
  }
  // A failed conversion carries its message in result.error and writes no output.
  const MidiSong result = songFromMidi(file, instruments);
  if (!result.ok()) return fail(options.midi + ": " + result.error);
  // Warnings go to standard error and leave the exit code at 0; the song text is still written.
  if (result.offGrid > 0) {
    warn(result.offGrid, "event off the 64-frame grid was moved to the next tick",
         "events off the 64-frame grid were moved to the next tick");
  }
  if (result.lowNotes > 0) {
    warn(result.lowNotes, "note below MIDI note 24 (tickwave's C-1) was left out",
         "notes below MIDI note 24 (tickwave's C-1) were left out");
  }
  if (!writeFileBytes(options.output, songText(result.song, options.midi), error)) {
    return fail(error);
  }
  return 0;
}

}  // namespace

void addImportCommand(CLI::App& app) {
  auto options = std::make_shared<ImportOptions>();
  CLI::App* cmd = app.add_subcommand("import", "Turn a MIDI file into a song text (docs/midi.md)");
  // Required, so CLI11 rejects a call without it before runImport runs.
  cmd->add_option("midi", options->midi, "Standard MIDI file (format 0 or 1)")->required();
  cmd->add_option("--instruments", options->instruments,
                  "Song text, plugin state or song image whose sixteen instruments the song "
                  "takes; the default instruments when omitted");
  cmd->add_option("-o,--output", options->output, "Song text to write")->required();
  // The exit code reaches runCommandLine as a thrown CLI::RuntimeError.
  cmd->callback([options] { throw CLI::RuntimeError(runImport(*options)); });
}

}  // namespace tickwave
