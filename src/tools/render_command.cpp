// tickwave render: the song through the engine and the converter into an audio file.
#include <sndfile.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "audio/sample_converter.h"
#include "reference/synth.h"
#include "song/song_reader.h"
#include "synth/synth.h"
#include "tools/commands.h"
#include "tools/song_source.h"
#include "tools/song_summary.h"

namespace tickwave {

namespace {

struct RenderOptions {
  std::string song;
  std::string output;
  double seconds = -1;
  std::vector<int> solo;  // channels to hear alone; all when empty
  std::vector<int> mute;  // channels to leave out
  int threads = 2;
  bool reference = false;  // the plain reference engine, for speed measurements
};

ChannelMask channelsHeard(const RenderOptions& options) {
  ChannelMask mask = allChannels;
  if (!options.solo.empty()) {
    mask = 0;
    for (const int c : options.solo) mask = static_cast<ChannelMask>(mask | 1u << c);
  }
  for (const int c : options.mute) mask = static_cast<ChannelMask>(mask & ~(1u << c));
  return mask;
}

// WAV unless the extension asks for FLAC or Ogg Vorbis.
int fileFormat(const std::string& path) {
  std::string ext = path.substr(path.find_last_of('.') + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  if (ext == "flac") return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  if (ext == "ogg") return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
}

// The reference engine's blocks as 16-bit samples, as SampleConverter turns the
// fast engine's.
class ReferenceConverter {
 public:
  explicit ReferenceConverter(reference::Synth& synth) : synth_(synth) {}

  void convertSamples(int16_t* out, int32_t frames) {
    for (int32_t f = 0; f < frames; ++f) {
      if (index_ == 2 * blockFrames) {
        block_ = synth_.renderBlock();
        index_ = 0;
      }
      *out++ = convertSample(block_[index_++]);
      *out++ = convertSample(block_[index_++]);
    }
  }

 private:
  reference::Synth& synth_;
  const float* block_ = nullptr;
  int index_ = 2 * blockFrames;
};

// Writes frames from the converter into the file, with a progress line on a
// terminal, and closes the file.
template <class Converter>
int writeSamples(SNDFILE* file, Converter& converter, int64_t frames, const RenderOptions& options,
                 const std::string& songName) {
  const bool showProgress = isatty(STDERR_FILENO) != 0;
  constexpr int32_t chunkFrames = 4'410;
  std::vector<int16_t> samples(2 * chunkFrames);
  int lastPercent = -1;
  for (int64_t done = 0; done < frames;) {
    const auto n = static_cast<int32_t>(std::min<int64_t>(chunkFrames, frames - done));
    converter.convertSamples(samples.data(), n);
    if (sf_writef_short(file, samples.data(), n) != n) {
      std::fprintf(stderr, "\ntickwave render: %s: %s\n", options.output.c_str(),
                   sf_strerror(file));
      sf_close(file);
      return 1;
    }
    done += n;
    const int percent = static_cast<int>(100 * done / frames);
    if (showProgress && percent != lastPercent) {
      std::fprintf(stderr, "\rrendering %s: %3d%%", songName.c_str(), percent);
      lastPercent = percent;
    }
  }
  if (showProgress) std::fprintf(stderr, "\n");
  if (sf_close(file) != 0) {
    std::fprintf(stderr, "tickwave render: %s: cannot finish the file\n", options.output.c_str());
    return 1;
  }
  return 0;
}

int runRender(const RenderOptions& options) {
  std::string error;
  const auto source = loadSongSource(options.song, error);
  if (!source) {
    std::fprintf(stderr, "tickwave render: %s\n", error.c_str());
    return 1;
  }
  const int64_t frames = options.seconds >= 0 ? std::llround(options.seconds * sampleRate)
                                              : summarizeSong(source->image).framesWithTail(5.0);

  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 2;
  info.format = fileFormat(options.output);
  SNDFILE* file = sf_open(options.output.c_str(), SFM_WRITE, &info);
  if (!file) {
    std::fprintf(stderr, "tickwave render: %s: %s\n", options.output.c_str(), sf_strerror(nullptr));
    return 1;
  }

  SongReader reader{source->image.data()};
  if (options.reference) {
    auto synth = std::make_unique<reference::Synth>();
    synth->loadSong(reader);
    synth->sequencer->start();
    synth->heardChannels = channelsHeard(options);
    ReferenceConverter converter(*synth);
    return writeSamples(file, converter, frames, options, source->name);
  }
  auto synth = std::make_unique<Synth>();
  loadSong(reader, *synth);
  synth->sequencer->start();
  synth->heardChannels = channelsHeard(options);
  synth->setRenderThreads(options.threads);
  SampleConverter converter(*synth);
  return writeSamples(file, converter, frames, options, source->name);
}

}  // namespace

void addRenderCommand(CLI::App& app) {
  auto options = std::make_shared<RenderOptions>();
  CLI::App* cmd = app.add_subcommand("render",
                                     "Render a song offline to a 16-bit stereo 44,100 Hz audio "
                                     "file (WAV, FLAC or OGG by extension)");
  cmd->add_option("song", options->song, "Song image; the built-in song when omitted");
  cmd->add_option("-o,--output", options->output, "Audio file to write")->required();
  cmd->add_option(
         "--seconds", options->seconds,
         "Length in seconds (rounded to the nearest frame); default: to the last event plus 5 s")
      ->check(CLI::NonNegativeNumber);
  cmd->add_option(
         "--solo", options->solo,
         "Hear only these channels (0 to 15; repeat the option or give a list: --solo 4,7); "
         "each sounds exactly as in the full mix, its reverb included")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->check(CLI::Range(0, 15));
  cmd->add_option("--mute", options->mute,
                  "Leave these channels out of the mix (0 to 15, as --solo)")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->check(CLI::Range(0, 15));
  cmd->add_option("--threads", options->threads,
                  "Threads that render a dense block (1 or 2; the sound is the same either way)")
      ->check(CLI::Range(1, 2))
      ->capture_default_str();
  // Hidden: for speed measurements (scripts/bench.sh) against the plain form.
  cmd->add_flag("--reference", options->reference,
                "Render with the plain reference engine: the same samples, many times slower")
      ->group("");
  cmd->callback([options] { throw CLI::RuntimeError(runRender(*options)); });
}

}  // namespace tickwave
