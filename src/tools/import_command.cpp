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
#include "songtext/tempo_map.h"
#include "tools/commands.h"
#include "tools/song_source.h"

namespace tickwave {

namespace {

struct ImportOptions {
  std::string midi;
  std::string instruments;  // a song (text or image) whose instruments to take
  std::string output;
  bool bars = false;  // rows of sixteenths at the nearest tempo, bars and patterns
};

int fail(const std::string& message) {
  std::fprintf(stderr, "tickwave import: %s\n", message.c_str());
  return 1;
}

void warn(int count, const char* one, const char* many) {
  std::fprintf(stderr, "tickwave import: warning: %d %s\n", count, count == 1 ? one : many);
}

// The song text, its comment line naming the file it came from.
std::string songText(std::string text, const std::string& midiPath) {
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

// Warns of every message moved or left out, by kind, with its count.
void reportDropped(const MidiSong& result) {
  if (result.offGrid > 0) {
    warn(result.offGrid, "event off the 64-frame grid was moved to the next tick",
         "events off the 64-frame grid were moved to the next tick");
  }
  if (result.lowNotes > 0) {
    warn(result.lowNotes, "note below MIDI note 24 (tickwave's C-1) was left out",
         "notes below MIDI note 24 (tickwave's C-1) were left out");
  }
  const DroppedMidi& dropped = result.dropped;
  const struct {
    int count;
    const char* one;
    const char* many;
  } kinds[] = {
      {dropped.programChanges, "program change was dropped", "program changes were dropped"},
      {dropped.pitchBends, "pitch bend was dropped", "pitch bends were dropped"},
      {dropped.otherControllers, "controller change other than NRPN parameters was dropped",
       "controller changes other than NRPN parameters were dropped"},
      {dropped.aftertouch, "aftertouch message was dropped", "aftertouch messages were dropped"},
      {dropped.velocities, "note velocity was dropped (the engine plays every note alike)",
       "note velocities were dropped (the engine plays every note alike)"},
      {dropped.sysex, "system-exclusive message was dropped",
       "system-exclusive messages were dropped"},
  };
  for (const auto& kind : kinds)
    if (kind.count > 0) warn(kind.count, kind.one, kind.many);
}

// The file's first tempo in beats per minute, written with at most two
// decimals: the song's tempo line.
std::string bpmText(const MidiFileEvents& file) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", 60'000'000.0 / file.microsPerQuarter);
  std::string bpm = text;
  while (bpm.back() == '0') bpm.pop_back();
  if (bpm.back() == '.') bpm.pop_back();
  return bpm;
}

// The song on rows of sixteenths at the song format's tempo nearest the file's,
// written in bars, with a warning of how far its events moved.
int importInBars(const ImportOptions& options, const MidiFileEvents& file,
                 const SongData& instruments) {
  if (file.ticksPerQuarter == 0) {
    return fail(options.midi +
                ": --bars needs a MIDI file timed in quarter notes; this one counts SMPTE frames");
  }
  const std::string bpm = bpmText(file);
  const double fileBpm = std::stod(bpm);
  const int64_t rowTicks = ticksPerRowForBpm(fileBpm, 4);
  if (rowTicks < 1 || rowTicks > maxTicksPerRow) {
    return fail(options.midi + ": a tempo of " + bpm + " BPM gives rows outside 1 to " +
                std::to_string(maxTicksPerRow) + " ticks");
  }
  const double played = bpmForTicksPerRow(rowTicks, 4);
  const MidiSong result = songOnRows(file, instruments, rowTicks);
  if (!result.ok()) return fail(options.midi + ": " + result.error);
  reportDropped(result);
  if (result.offSixteenths > 0) {
    warn(result.offSixteenths, "message off the sixteenths was moved to the nearest one",
         "messages off the sixteenths were moved to the nearest one");
  }
  if (result.maxShiftMs >= 0.05) {
    const double error = (played - fileBpm) / fileBpm * 100;
    std::fprintf(stderr,
                 "tickwave import: warning: rows of %lld ticks play %s BPM as %.2f BPM (%+.2f%%): "
                 "events on sixteenths move by up to %.1f ms\n",
                 static_cast<long long>(rowTicks), bpm.c_str(), played, error, result.maxShiftMs);
  }
  char tempo[128];
  std::snprintf(tempo, sizeof tempo, "tempo %s bpm  # rows of %lld ticks: %.2f BPM", bpm.c_str(),
                static_cast<long long>(rowTicks), played);
  std::string error;
  if (!writeFileBytes(options.output,
                      songText(decompileSongInBars(result.song, rowTicks, tempo), options.midi),
                      error)) {
    return fail(error);
  }
  return 0;
}

int runImport(const ImportOptions& options) {
  std::string bytes;
  std::string error;
  if (!readFileBytes(options.midi, bytes, error)) return fail(error);
  MidiFileEvents file;
  if (!readMidiFile(bytes, file, error)) return fail(options.midi + ": " + error);
  SongData instruments;
  if (!options.instruments.empty()) {
    const auto source = loadSongSource(options.instruments, error);
    if (!source) return fail(error);
    instruments = decodeSongImage(source->image.data(), source->image.size());
  }
  if (options.bars) return importInBars(options, file, instruments);
  const MidiSong result = songFromMidi(file, instruments);
  if (!result.ok()) return fail(options.midi + ": " + result.error);
  reportDropped(result);
  if (!writeFileBytes(options.output, songText(decompileSong(result.song), options.midi), error)) {
    return fail(error);
  }
  return 0;
}

}  // namespace

void addImportCommand(CLI::App& app) {
  auto options = std::make_shared<ImportOptions>();
  CLI::App* cmd = app.add_subcommand("import", "Turn a MIDI file into a song text (docs/midi.md)");
  cmd->add_option("midi", options->midi, "Standard MIDI file (format 0 or 1)")->required();
  cmd->add_option("--instruments", options->instruments,
                  "Song text, plugin state or song image whose sixteen instruments the song "
                  "takes; the default instruments when omitted");
  cmd->add_option("-o,--output", options->output, "Song text to write")->required();
  cmd->add_flag("--bars", options->bars,
                "Rows of sixteenths at the song format's tempo nearest the file's, with bars "
                "and patterns; events move to the rows (a warning says by how much)");
  cmd->callback([options] { throw CLI::RuntimeError(runImport(*options)); });
}

}  // namespace tickwave
