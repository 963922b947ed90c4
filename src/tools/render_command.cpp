// tickwave render: the song, or a range of it, through the engine and the converter into an audio
// file.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "compose/song_playback.h"
#include "tools/audio_file.h"
#include "tools/audio_file_output.h"
#include "tools/channel_options.h"
#include "tools/commands.h"
#include "tools/float_render.h"
#include "tools/level_meter.h"
#include "tools/reference_render.h"
#include "tools/solo_mute.h"
#include "tools/song_range.h"
#include "tools/song_source.h"
#include "tools/song_summary.h"
#include "tools/stems.h"

namespace tickwave {

namespace {

struct RenderOptions {
  std::string song;
  std::string output;
  // Negative means not given; the option's check allows only non-negative values, so -1 cannot
  // come from the command line.
  double seconds = -1;
  RangeOptions range;
  ChannelOptions channels;
  int threads = 2;
  bool floatSamples = false;  // 32-bit float at the plugin's level instead of 16-bit
  bool reference = false;     // the plain reference engine, for speed measurements
  std::string stems;          // a folder for each sounding channel's solo
};

// The output name is checked first, so a bad extension fails before any song is loaded.
int runRender(const RenderOptions& options) {
  const std::optional<int> format = audioFileFormat(options.output);
  if (!format) {
    std::fprintf(stderr, "tickwave render: %s\n",
                 unwritableAudioFileMessage(options.output).c_str());
    return 1;
  }
  for (const int c : soloedAndMuted(options.channels.solo, options.channels.mute))
    std::fprintf(stderr,
                 "tickwave render: warning: channel %d is both soloed and muted: it is not heard\n",
                 c);
  std::string error;
  const auto source = loadSongSource(options.song, error);
  auto range = source ? songRange(options.range, *source, error) : std::nullopt;
  if (!range) {
    std::fprintf(stderr, "tickwave render: %s\n", error.c_str());
    return 1;
  }
  // --seconds wins: 2.5 s at 44,100 Hz gives llround(110,250.0) = 110,250 frames; otherwise the
  // span to --to, otherwise the song plus a 5 s tail from --from.
  int64_t frames = 0;
  if (options.seconds >= 0) {
    frames = std::llround(options.seconds * sampleRate);
  } else if (range->to) {
    frames = *range->to - range->from;
  } else {
    // Clamped at 0 for a --from past the tail's end, so such a render writes no frames instead of
    // a negative count.
    frames = std::max<int64_t>(0, summarizeSong(source->image).framesWithTail(5.0) - range->from);
  }
  if (!options.stems.empty()) {
    // Stems come from one pass over the full 16-bit mix, so float, reference and any solo or mute
    // are refused here.
    if (options.floatSamples || options.reference || options.channels.heard() != allChannels) {
      std::fprintf(stderr,
                   "tickwave render: --stems writes the whole mix and every channel's solo: "
                   "leave out --float, --reference, --solo and --mute\n");
      return 1;
    }
    return renderStems(*source, range->from, frames, options.output, options.stems,
                       options.threads);
  }
  if (options.floatSamples) {
    // renderFloatToFile takes no range, so only a range starting at tick 0 matches what it
    // renders.
    if (range->from != 0) {
      std::fprintf(stderr, "tickwave render: --float renders from the first tick only\n");
      return 1;
    }
    const std::string failed = renderFloatToFile(source->image, options.channels.heard(),
                                                 options.threads, frames, options.output);
    if (!failed.empty()) std::fprintf(stderr, "tickwave render: %s\n", failed.c_str());
    return failed.empty() ? 0 : 1;
  }
  if (options.reference) {
    // renderWithReference also starts at the first tick only, for the same reason as --float.
    if (range->from != 0) {
      std::fprintf(stderr, "tickwave render: --reference renders from the first tick only\n");
      return 1;
    }
    const std::string failed = renderWithReference(source->image, options.channels.heard(), frames,
                                                   options.output, *format);
    if (!failed.empty()) std::fprintf(stderr, "tickwave render: %s\n", failed.c_str());
    return failed.empty() ? 0 : 1;
  }
  // The default path: the fast engine over the range, its samples measured by the meter while
  // writeAudioFile writes them.
  SongPlayback playback(source->image, *range, options.channels.heard(), options.threads, false);
  // The meter is told the first frame, so its report is placed relative to the song's start.
  LevelMeter meter(range->from);
  const int status =
      writeAudioFile(options.output, playback, frames, source->name, "render", &meter);
  if (status != 0) return status;
  // The level report is printed only after the file was written without error.
  printLevelReport(source->name, meter.levels(), source->timing);
  return 0;
}

}  // namespace

void addRenderCommand(CLI::App& app) {
  auto options = std::make_shared<RenderOptions>();
  CLI::App* cmd = app.add_subcommand(
      "render",
      "Render a song, or a range of it, offline to a 16-bit stereo 44,100 Hz audio file "
      "(WAV, FLAC or OGG by extension)");
  cmd->add_option("song", options->song, "Song image or text; the built-in song when omitted");
  cmd->add_option("-o,--output", options->output, "Audio file to write")->required();
  cmd->add_option("--seconds", options->seconds,
                  "Length in seconds (rounded to the nearest frame); default: to --to, or to the "
                  "last event plus 5 s")
      ->check(CLI::NonNegativeNumber);
  cmd->add_option("--stems", options->stems,
                  "Also write each sounding channel's solo (its reverb share included, exactly as "
                  "--solo N renders it) into this folder as NN-name.wav, from the same pass");
  addRangeOptions(*cmd, options->range);
  addChannelOptions(*cmd, options->channels);
  // The help text says one or two threads give the same samples.
  cmd->add_option("--threads", options->threads,
                  "Threads that render a dense block (1 or 2; the sound is the same either way)")
      ->check(CLI::Range(1, 2))
      ->capture_default_str();
  cmd->add_flag("--float", options->floatSamples,
                "Write 32-bit float WAV samples at the instrument plugin's level (engine output x "
                "10,000,000 / 32,768, full scale 1.0) instead of 16-bit ones");
  // Hidden: for speed measurements (scripts/bench.sh) against the plain form.
  cmd->add_flag("--reference", options->reference,
                "Render with the plain reference engine: the same samples, many times slower")
      ->group("");
  // The status from runRender leaves as a CLI::RuntimeError, which CLI11 makes the exit code.
  cmd->callback([options] { throw CLI::RuntimeError(runRender(*options)); });
}

}  // namespace tickwave
