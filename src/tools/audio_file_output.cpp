// Writes a playback's samples into an audio file whose type follows its extension.
#include "tools/audio_file_output.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "synth/engine_block.h"
#include "tools/audio_file.h"

namespace tickwave {

int writeAudioFile(const std::string& path, SongPlayback& playback, int64_t frames,
                   const std::string& songName, const std::string& command) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 2;
  const std::optional<int> format = audioFileFormat(path);
  if (!format) {
    std::fprintf(stderr, "tickwave %s: %s\n", command.c_str(),
                 unwritableAudioFileMessage(path).c_str());
    return 1;
  }
  info.format = *format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) {
    std::fprintf(stderr, "tickwave %s: %s: %s\n", command.c_str(), path.c_str(),
                 sf_strerror(nullptr));
    return 1;
  }
  const bool showProgress = isatty(STDERR_FILENO) != 0;
  constexpr int32_t chunkFrames = 4'410;
  std::vector<int16_t> samples(2 * chunkFrames);
  int lastPercent = -1;
  for (int64_t done = 0; done < frames;) {
    const auto n = static_cast<int32_t>(std::min<int64_t>(chunkFrames, frames - done));
    playback.fill(samples.data(), n);
    if (sf_writef_short(file, samples.data(), n) != n) {
      std::fprintf(stderr, "\ntickwave %s: %s: %s\n", command.c_str(), path.c_str(),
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
    std::fprintf(stderr, "tickwave %s: %s: cannot finish the file\n", command.c_str(),
                 path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace tickwave
