// render --stems: the mix and every sounding channel's solo from one pass of the song.
#include "tools/stems.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "songtext/song_image_codec.h"
#include "tools/audio_file.h"
#include "tools/level_meter.h"
#include "tools/song_summary.h"
#include "tools/stem_renderer.h"

namespace tickwave {

// Bit c is set when track c holds at least one note-on (counts[0]). A track with only note-offs or
// parameter changes gets no stem.
ChannelMask soundingChannels(const std::vector<uint8_t>& image) {
  const SongSummary summary = summarizeSong(image);
  ChannelMask mask = 0;
  for (int c = 0; c < channelCount; ++c)
    if (summary.tracks[c].counts[0] > 0) mask = static_cast<ChannelMask>(mask | 1u << c);
  return mask;
}

// Lowercases the instrument name up to its first zero byte and keeps letters and digits. Each run
// of other characters becomes one '-', leading ones are dropped and trailing ones trimmed. Channel
// 3 named "Closed Hat!" gives "03-closed-hat.wav"; an empty name gives "03.wav". The whole image
// is decoded on each call.
std::string stemFileName(const std::vector<uint8_t>& image, int channel) {
  const SongData song = decodeSongImage(image.data(), image.size());
  std::string name;
  for (const uint8_t byte : song.names[channel]) {
    if (byte == 0) break;
    const char c = static_cast<char>(std::tolower(byte));
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += c;
    } else if (!name.empty() && name.back() != '-') {
      name += '-';
    }
  }
  while (!name.empty() && name.back() == '-') name.pop_back();
  char number[8];
  std::snprintf(number, sizeof number, "%02d", channel);
  return std::string(number) + (name.empty() ? "" : "-" + name) + ".wav";
}

// Every output is opened before any rendering, so a file that cannot be created costs no render
// time.
int renderStems(const SongSource& source, int64_t from, int64_t frames, const std::string& mixPath,
                const std::string& dir, int threads) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "tickwave render: %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  const ChannelMask sounding = soundingChannels(source.image);
  std::string error;
  const std::optional<int> format = audioFileFormat(mixPath);
  auto mix = format ? AudioFileWriter::open(mixPath, *format, error) : std::nullopt;
  // An unknown mix format leaves mix empty and sets the message reported below.
  if (!format) error = unwritableAudioFileMessage(mixPath);
  std::vector<AudioFileWriter> stems;
  std::vector<int> channels;
  // Skipped entirely when the mix could not be opened. The loop stops at the first stem that
  // fails, with error already set by open.
  for (int c = 0; c < channelCount && mix; ++c) {
    if ((sounding >> c & 1) == 0) continue;
    const std::string path = (std::filesystem::path(dir) / stemFileName(source.image, c)).string();
    auto file = AudioFileWriter::open(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, error);
    if (!file) break;
    stems.push_back(std::move(*file));
    channels.push_back(c);
  }
  if (!mix || stems.size() != channels.size() || !error.empty()) {
    std::fprintf(stderr, "tickwave render: %s\n", error.c_str());
    return 1;
  }
  // The renderer gets the same sounding mask the stem files were opened for, so channels[s] always
  // has a solo.
  StemRenderer renderer(source.image, sounding, threads);
  LevelMeter meter(from);
  // Blocks before `from` render unheard; a block that `from` or the end cuts
  // gives only its frames inside the range.
  const int64_t end = from + frames;
  // Rendering always starts at block 0, and blocks wholly before from are rendered and dropped.
  // With B = blockFrames and from = B + 10, block 0 has first = B + 10 and last = B and is
  // skipped; block 1 gives frames 10 to B.
  for (int64_t block = 0; block * blockFrames < end; ++block) {
    renderer.renderBlock();
    const int64_t first = std::max<int64_t>(from - block * blockFrames, 0);
    const int64_t last = std::min<int64_t>(end - block * blockFrames, blockFrames);
    if (first >= last) continue;
    const auto n = static_cast<int32_t>(last - first);
    // Offsets are doubled because the samples are interleaved left and right. Only the mix is
    // metered.
    meter.add(renderer.mix() + 2 * first, n);
    bool written = mix->write(renderer.mix() + 2 * first, n);
    for (size_t s = 0; s < stems.size() && written; ++s)
      written = stems[s].write(renderer.stem(channels[s]) + 2 * first, n);
    // A failed write stops rendering; its message is collected after the files are finished.
    if (!written) break;
  }
  // Every file is finished even after a failure. When several report errors, the mix's message
  // wins over any stem's, and a later stem's over an earlier one's.
  bool finished = mix->finish();
  for (AudioFileWriter& stem : stems) {
    finished = stem.finish() && finished;
    if (!stem.error().empty()) error = stem.error();
  }
  if (!mix->error().empty()) error = mix->error();
  if (!finished || !error.empty()) {
    std::fprintf(stderr, "tickwave render: %s\n", error.c_str());
    return 1;
  }
  // Reached only when every file was written and finished.
  printLevelReport(source.name, meter.levels(), source.timing);
  std::printf("%s: %zu stems in %s\n", source.name.c_str(), stems.size(), dir.c_str());
  return 0;
}

}  // namespace tickwave
