// A song rendered with the plain reference engine, for speed measurements against it.
#include "tools/reference_render.h"

#include <algorithm>
#include <memory>

#include "audio/sample_converter.h"
#include "reference/synth.h"
#include "song/song_reader.h"
#include "tools/audio_file.h"

namespace tickwave {

std::string renderWithReference(const std::vector<uint8_t>& image, ChannelMask heard,
                                int64_t frames, const std::string& path, int format) {
  std::string error;
  auto file = AudioFileWriter::open(path, format, error);
  if (!file) return error;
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
    const auto n = static_cast<int32_t>(std::min<int64_t>(blockFrames, frames - done));
    if (!file->write(samples, n)) return file->error();
  }
  return file->finish() ? "" : file->error();
}

}  // namespace tickwave
