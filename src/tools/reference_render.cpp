// A song rendered with the plain reference engine, for speed measurements against it.
#include "tools/reference_render.h"

#include <sndfile.h>

#include <algorithm>
#include <memory>

#include "audio/sample_converter.h"
#include "reference/synth.h"
#include "song/song_reader.h"

namespace tickwave {

std::string renderWithReference(const std::vector<uint8_t>& image, ChannelMask heard,
                                int64_t frames, const std::string& path, int format) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 2;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return path + ": " + sf_strerror(nullptr);
  SongReader reader{image.data()};
  auto synth = std::make_unique<reference::Synth>();
  synth->loadSong(reader);
  synth->sequencer->start();
  synth->heardChannels = heard;
  // The reference engine's blocks as 16-bit samples, as SampleConverter turns
  // the fast engine's.
  int16_t samples[2 * blockFrames];
  for (int64_t done = 0; done < frames; done += blockFrames) {
    const float* block = synth->renderBlock();
    for (int i = 0; i < 2 * blockFrames; ++i) samples[i] = convertSample(block[i]);
    const auto n = static_cast<sf_count_t>(std::min<int64_t>(blockFrames, frames - done));
    if (sf_writef_short(file, samples, n) != n) {
      sf_close(file);
      return path + ": " + sf_strerror(file);
    }
  }
  return sf_close(file) == 0 ? "" : path + ": cannot finish the file";
}

}  // namespace tickwave
