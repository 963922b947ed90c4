// `tickwave render --float` writes, read back with libsndfile, exactly what the plugin core
// plays for the same song sent as MIDI.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "plugin/host_songs.h"
#include "plugin/plugin_engine.h"
#include "support/fixture_songs.h"
#include "support/song_midi.h"

namespace tickwave {
namespace {

namespace fs = std::filesystem;

// Returns interleaved samples for the whole file; if it cannot be opened, the result is empty and
// `info` stays zeroed, so the format and channel checks that follow fail rather than the read.
std::vector<float> readFloatFile(const fs::path& path, SF_INFO& info) {
  info = {};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return {};
  std::vector<float> samples(static_cast<size_t>(info.frames) * info.channels);
  sf_readf_float(file, samples.data(), info.frames);
  sf_close(file);
  return samples;
}

// Loads the song's instruments as the core's state, turns its notes into MIDI, and plays them
// through `process` in calls of `hostBlock` frames with event frames made relative to each call.
// For example, 44,100 frames in 1,000-frame calls makes 44 full calls and a last one of 100. It
// returns empty if the state is refused.
std::vector<float> playedByTheCore(const std::vector<uint8_t>& image, int64_t frames,
                                   uint32_t hostBlock) {
  auto plugin = std::make_unique<PluginEngine>();
  std::string message;
  if (!plugin->setState(testing::instrumentsText(image), message)) return {};
  // One block more than `frames` spans, so that events in the last partial block are included.
  const auto midi = testing::songAsMidi(image, frames / blockFrames + 1);
  std::vector<float> out;
  std::vector<float> left(hostBlock);
  std::vector<float> right(hostBlock);
  size_t next = 0;
  for (int64_t pos = 0; pos < frames; pos += hostBlock) {
    const auto n = static_cast<uint32_t>(std::min<int64_t>(hostBlock, frames - pos));
    std::vector<TimedMidi> events;
    // Events are taken in list order; the first one at or past the call's end stops the scan and
    // waits for a later call.
    for (; next < midi->size() && (*midi)[next].frame < pos + n; ++next) {
      TimedMidi e;
      e.frame = static_cast<uint32_t>((*midi)[next].frame - pos);
      e.size = 3;
      std::memcpy(e.bytes, (*midi)[next].bytes, 3);
      events.push_back(e);
    }
    plugin->process(left.data(), right.data(), n, events.data(),
                    static_cast<uint32_t>(events.size()));
    for (uint32_t f = 0; f < n; ++f) {
      out.push_back(left[f]);
      out.push_back(right[f]);
    }
  }
  return out;
}

TEST(RenderFloat, WritesWhatThePluginPlays) {
  // The process id keeps runs that happen at the same time from sharing files.
  const fs::path dir =
      fs::temp_directory_path() / ("tickwave-render-float-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::vector<testing::FixtureSong> songs = testing::fixtureSongs();
  songs.push_back(testing::heaviestLoad());
  int compared = 0;
  for (const testing::FixtureSong& song : songs) {
    const std::vector<uint8_t> image = song.song.image();
    if (!testing::songAsMidi(image, 1)) continue;  // notes MIDI cannot carry
    const fs::path songFile = dir / (song.name + ".bin");
    const fs::path wavFile = dir / (song.name + ".wav");
    // The command-line tool reads the raw song image from this file.
    std::ofstream(songFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    const std::string command = std::string(TICKWAVE_EXE) + " render --float --seconds " +
                                std::to_string(song.seconds) + " " + songFile.string() + " -o " +
                                wavFile.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    SF_INFO info;
    const std::vector<float> file = readFloatFile(wavFile, info);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT) << song.name;
    EXPECT_EQ(info.samplerate, 44'100);
    ASSERT_EQ(info.channels, 2);
    // The file's own frame count sets the length, so the two buffers can be compared element by
    // element.
    const std::vector<float> played = playedByTheCore(image, info.frames, 1'000);
    ASSERT_EQ(file.size(), played.size()) << song.name;
    // Bytes are compared rather than values, so the match is bit for bit, down to the sign of
    // zero.
    EXPECT_EQ(std::memcmp(file.data(), played.data(), file.size() * sizeof(float)), 0) << song.name;
    ++compared;
  }
  // Songs skipped above must not leave too few comparisons for the test to mean anything.
  EXPECT_GE(compared, 6);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tickwave
