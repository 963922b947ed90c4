// Writes a playback's samples into an audio file whose type follows its extension.
#include "tools/audio_file_output.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <vector>

#include "tools/audio_file.h"
#include "tools/level_meter.h"

namespace tickwave {

namespace {

// Whether standard error is shown in a terminal (the progress line is for a person only).
bool stderrIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

}  // namespace

int writeAudioFile(const std::string& path, SongPlayback& playback, int64_t frames,
                   const std::string& songName, const std::string& command, LevelMeter* meter) {
  const std::optional<int> format = audioFileFormat(path);
  // Without a format, error already holds the unwritable-type message and no open is tried, so
  // both failures end in the one report below.
  std::string error = format ? "" : unwritableAudioFileMessage(path);
  auto file = format ? AudioFileWriter::open(path, *format, error) : std::nullopt;
  if (!file) {
    std::fprintf(stderr, "tickwave %s: %s\n", command.c_str(), error.c_str());
    return 1;
  }
  const bool showProgress = stderrIsTerminal();
  // Each chunk is 4,410 frames, a tenth of a second at 44,100 Hz.
  constexpr int32_t chunkFrames = 4'410;
  std::vector<int16_t> samples(2 * chunkFrames);
  int lastPercent = -1;
  for (int64_t done = 0; done < frames;) {
    // The last chunk takes what is left: 10,000 frames are written as 4,410, 4,410 and 1,180.
    const auto n = static_cast<int32_t>(std::min<int64_t>(chunkFrames, frames - done));
    playback.fill(samples.data(), n);
    if (meter) meter->add(samples.data(), n);
    if (!file->write(samples.data(), n)) {
      // The leading newline ends an unfinished progress line before the error is printed.
      std::fprintf(stderr, "%stickwave %s: %s\n", showProgress ? "\n" : "", command.c_str(),
                   file->error().c_str());
      return 1;
    }
    done += n;
    // There is no division by zero here: when frames is 0 the loop never runs.
    const int percent = static_cast<int>(100 * done / frames);
    if (showProgress && percent != lastPercent) {
      std::fprintf(stderr, "\rrendering %s: %3d%%", songName.c_str(), percent);
      lastPercent = percent;
    }
  }
  if (showProgress) std::fprintf(stderr, "\n");
  // Closing can fail after every write has succeeded, so its result is checked too.
  if (!file->finish()) {
    std::fprintf(stderr, "tickwave %s: %s\n", command.c_str(), file->error().c_str());
    return 1;
  }
  return 0;
}

}  // namespace tickwave
