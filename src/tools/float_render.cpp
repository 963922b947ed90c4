// A song rendered as 32-bit float samples at the instrument plugin's level.
#include "tools/float_render.h"

#include <sndfile.h>

#include <algorithm>
#include <memory>

#include "audio/float_sample.h"
#include "song/song_reader.h"

namespace tickwave {

std::string renderFloatToFile(const std::vector<uint8_t>& image, ChannelMask heard, int threads,
                              int64_t frames, const std::string& path) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return path + ": " + sf_strerror(nullptr);
  auto synth = std::make_unique<Synth>();
  SongReader reader{image.data()};
  loadSong(reader, *synth);
  synth->sequencer->start();
  synth->heardChannels = heard;
  synth->setRenderThreads(threads);
  FloatConverter converter(*synth);
  constexpr int32_t chunkFrames = 4'410;
  std::vector<float> samples(2 * chunkFrames);
  for (int64_t done = 0; done < frames;) {
    const auto n = static_cast<int32_t>(std::min<int64_t>(chunkFrames, frames - done));
    converter.convertSamples(samples.data(), n);
    if (sf_writef_float(file, samples.data(), n) != n) {
      const std::string message = path + ": " + sf_strerror(file);
      sf_close(file);
      return message;
    }
    done += n;
  }
  return sf_close(file) == 0 ? "" : path + ": cannot finish the file";
}

}  // namespace tickwave
