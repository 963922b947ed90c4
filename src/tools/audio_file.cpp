// The audio files tickwave writes: the type by the file's extension, and a whole song rendered into
// one.
#include "tools/audio_file.h"

#include <sndfile.h>

#include <algorithm>
#include <memory>

#include "audio/sample_converter.h"
#include "song/song_reader.h"
#include "synth/synth.h"

namespace tickwave {

std::optional<int> audioFileFormat(const std::string& path) {
  const size_t dot = path.find_last_of("./");
  if (dot == std::string::npos || path[dot] != '.') return std::nullopt;
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == "wav") return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  if (ext == "flac") return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  if (ext == "ogg") return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  return std::nullopt;
}

std::string unwritableAudioFileMessage(const std::string& path) {
  return path +
         ": cannot write this type of file; the type follows the extension: .wav, .flac or .ogg";
}

std::string renderSongToFile(const std::vector<uint8_t>& image, const std::string& path,
                             int64_t frames) {
  const std::optional<int> format = audioFileFormat(path);
  if (!format) return unwritableAudioFileMessage(path);
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 2;
  info.format = *format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return path + ": " + sf_strerror(nullptr);

  auto synth = std::make_unique<Synth>();
  SongReader reader{image.data()};
  loadSong(reader, *synth);
  synth->sequencer->start();
  SampleConverter converter(*synth);
  constexpr int32_t chunkFrames = 4'410;
  std::vector<int16_t> samples(2 * chunkFrames);
  for (int64_t done = 0; done < frames;) {
    const auto n = static_cast<int32_t>(std::min<int64_t>(chunkFrames, frames - done));
    converter.convertSamples(samples.data(), n);
    if (sf_writef_short(file, samples.data(), n) != n) {
      const std::string error = path + ": " + sf_strerror(file);
      sf_close(file);
      return error;
    }
    done += n;
  }
  return sf_close(file) == 0 ? "" : path + ": cannot finish the file";
}

}  // namespace tickwave
