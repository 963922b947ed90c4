// A song rendered as 32-bit float samples at the instrument plugin's level.
#include "tools/float_render.h"

#include <algorithm>
#include <memory>

#include "audio/float_sample.h"
#include "tools/audio_file.h"

namespace tickwave {

// The file is opened before the synth is made, so an unwritable path fails before any rendering.
std::string renderFloatToFile(const std::vector<uint8_t>& image, ChannelMask heard, int threads,
                              int64_t frames, const std::string& path) {
  std::string error;
  auto file = AudioFileWriter::open(path, floatWavFormat, error);
  if (!file) return error;
  auto synth = std::make_unique<Synth>();
  synth->startSong(image.data());
  synth->setHeardChannels(heard);
  synth->setRenderThreads(threads);
  FloatConverter converter(*synth);
  // 4,410 frames is 0.1 s at 44,100 Hz. The buffer holds two interleaved floats, left and right,
  // per frame.
  constexpr int32_t chunkFrames = 4'410;
  std::vector<float> samples(2 * chunkFrames);
  for (int64_t done = 0; done < frames;) {
    // The last chunk is shorter: 10,000 frames go as 4,410, 4,410 and 1,180.
    const auto n = static_cast<int32_t>(std::min<int64_t>(chunkFrames, frames - done));
    converter.convertSamples(samples.data(), n);
    if (!file->write(samples.data(), n)) return file->error();
    done += n;
  }
  // finish completes the file; an empty string means success.
  return file->finish() ? "" : file->error();
}

}  // namespace tickwave
