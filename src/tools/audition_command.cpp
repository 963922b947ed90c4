// tickwave audition: one note of one channel's instrument, played or rendered, with its tail.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "compose/audition_song.h"
#include "compose/song_playback.h"
#include "songtext/note_name.h"
#include "tools/audio_file_output.h"
#include "tools/commands.h"
#include "tools/song_source.h"

namespace tickwave {

namespace {

// The longest tail kept after the note-off.
constexpr int64_t maxTailFrames = 10 * sampleRate;

// A negative seconds means --seconds was not given, so heldTicks counts rows instead.
struct AuditionOptions {
  std::string song;
  int channel = 0;
  std::string note;
  int64_t rows = 4;
  double seconds = -1;
  std::string output;
};

// The note held for --seconds, or for --rows rows of the song's tempo at its start.
std::optional<int32_t> heldTicks(const AuditionOptions& options, const SongSource& song,
                                 std::string& error) {
  if (options.seconds >= 0) {
    // --seconds becomes whole ticks of blockFrames frames, rounded to the nearest tick and at
    // least 1, so --seconds 0 still holds the note for one tick.
    return static_cast<int32_t>(
        std::max<int64_t>(1, std::llround(options.seconds * sampleRate / blockFrames)));
  }
  if (!song.timing.hasRows()) {
    error = "a song image has no rows: give the note's length with --seconds";
    return std::nullopt;
  }
  // The note lasts the tick distance between row 0 and row rows by the song's tempo.
  return static_cast<int32_t>(song.timing.tempo.tickAt(options.rows) - song.timing.tempo.tickAt(0));
}

// Frames up to the last sample that is not silent, the note's length at least.
int64_t soundingFrames(const std::vector<uint8_t>& image, int64_t heldFrames) {
  // The whole note and the longest tail are rendered once only to find where the sound stops;
  // these samples are then discarded.
  SongPlayback playback(image, PlaybackRange{}, allChannels, 2, false);
  const int64_t frames = heldFrames + maxTailFrames;
  std::vector<int16_t> samples(static_cast<size_t>(2 * frames));
  playback.fill(samples.data(), static_cast<int32_t>(frames));
  int64_t last = frames;
  while (last > heldFrames && samples[2 * last - 1] == 0 && samples[2 * last - 2] == 0) --last;
  return last;
}

int runAudition(const AuditionOptions& options) {
  std::string error;
  const auto source = loadSongSource(options.song, error);
  auto note = parseNoteName(options.note);
  // The note error is set only when the song loaded, so a load error already in error is kept;
  // heldTicks runs only when both steps succeeded.
  if (!note && source)
    error = "unknown note name \"" + options.note + "\" (write it as C-3, F#4, Bb2)";
  const auto held = source && note ? heldTicks(options, *source, error) : std::nullopt;
  if (!held) {
    std::fprintf(stderr, "tickwave audition: %s\n", error.c_str());
    return 1;
  }
  const std::vector<uint8_t> image = auditionSong(source->image, options.channel, *note, *held);
  // Each held tick is blockFrames frames.
  const int64_t frames = soundingFrames(image, int64_t{*held} * blockFrames);
  PlaybackRange range;
  // Playback stops at the last sounding frame found above.
  range.to = frames;
  // The player silences its stream before it returns, so the playback ends with this call.
  const auto playback = std::make_unique<SongPlayback>(image, range, allChannels, 2, false);
  if (!options.output.empty()) {
    return writeAudioFile(options.output, *playback, frames, source->name, "audition");
  }
  // The note is played for the length of the sounding frames, in seconds.
  return playAudition(*playback, static_cast<double>(frames) / sampleRate);
}

}  // namespace

void addAuditionCommand(CLI::App& app) {
  // The options live in a shared_ptr because the callback runs after this function returns and
  // needs the values CLI11 parsed into them.
  auto options = std::make_shared<AuditionOptions>();
  CLI::App* cmd = app.add_subcommand(
      "audition",
      "Play (or render with -o) one note of a channel's instrument as the song sets it "
      "up at its start, held for some rows, with its tail");
  cmd->add_option("song", options->song, "Song text or image")->required();
  cmd->add_option("channel", options->channel, "Channel, 0 to 15")
      ->required()
      ->check(CLI::Range(0, 15));
  cmd->add_option("note", options->note, "Note, such as C-3 or F#4")->required();
  cmd->add_option("--rows", options->rows, "Rows the note is held, at the song's first tempo")
      ->check(CLI::Range(int64_t{1}, int64_t{4096}))
      ->capture_default_str();
  cmd->add_option("--seconds", options->seconds, "Seconds the note is held (instead of --rows)")
      ->check(CLI::Range(0.0, 60.0));
  cmd->add_option("-o,--output", options->output,
                  "Audio file to write (.wav, .flac, .ogg) instead of playing");
  // CLI11 treats the thrown RuntimeError as the exit code, so runAudition's return value becomes
  // the program's exit code.
  cmd->callback([options] { throw CLI::RuntimeError(runAudition(*options)); });
}

}  // namespace tickwave
