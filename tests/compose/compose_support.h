// The built-in song's text compiled, and full renders to compare ranges with.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/sample_converter.h"
#include "songtext/song_compiler.h"
#include "songtext/song_image_codec.h"
#include "support/started_song.h"

namespace tickwave::testing {

inline std::string builtinSongText() {
  std::ifstream file(TICKWAVE_BUILTIN_SONG_TEXT, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct CompiledSong {
  std::vector<uint8_t> image;
  SongTiming timing;
};

inline CompiledSong compileText(const std::string& text) {
  const CompileResult result = compileSongText(text, "song.twsong");
  return {result.ok() ? encodeSongImage(result.song) : std::vector<uint8_t>{}, result.timing};
}

// The renderer's samples from the first frame: the engine started at tick 0
// and the converter, as tickwave render has always made them.
inline std::vector<int16_t> fullRender(const std::vector<uint8_t>& image, int64_t frames,
                                       ChannelMask heard = allChannels) {
  auto synth = startSong(image);
  synth->setHeardChannels(heard);
  SampleConverter converter(*synth);
  std::vector<int16_t> samples(2 * static_cast<size_t>(frames));
  converter.convertSamples(samples.data(), static_cast<int32_t>(frames));
  return samples;
}

inline std::vector<int16_t> slice(const std::vector<int16_t>& samples, int64_t from,
                                  int64_t frames) {
  return {samples.begin() + 2 * from, samples.begin() + 2 * (from + frames)};
}

}  // namespace tickwave::testing
