// tickwave levels: the level report of the mix and of every sounding channel's
// solo, from one pass of the song, as a table, CSV or JSON.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "compose/song_position.h"
#include "songtext/song_image_codec.h"
#include "tools/commands.h"
#include "tools/level_meter.h"
#include "tools/song_range.h"
#include "tools/song_source.h"
#include "tools/song_summary.h"
#include "tools/stem_renderer.h"
#include "tools/stems.h"

namespace tickwave {

namespace {

// range picks the measured span; format is checked against table, csv and json when parsed.
struct LevelsOptions {
  std::string song;
  RangeOptions range;
  std::string format = "table";
};

// One output line: the mix first, then each sounding channel in order.
struct Row {
  std::string channel;  // "mix" or the channel number
  std::string name;
  Levels levels;
  double share = 0;  // of the mix's mean square, in percent
};

// The name field ends at the first zero byte; a field with no zero byte is taken whole.
std::string instrumentName(const SongData& song, int channel) {
  std::string name;
  for (const uint8_t byte : song.names[channel]) {
    if (byte == 0) break;
    name += static_cast<char>(byte);
  }
  return name;
}

// JSON has no infinity or NaN, so those become null there; the table and CSV print "-inf", the
// value silence gives.
std::string number(double value, bool json) {
  if (std::isinf(value) || std::isnan(value)) return json ? "null" : "-inf";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

void printTable(const std::vector<Row>& rows) {
  std::printf("%-8s %-14s %10s %10s %10s %8s %7s %8s\n", "channel", "name", "peak dBFS",
              "true peak", "RMS dBFS", "LUFS", "share", "clipped");
  for (const Row& r : rows) {
    // %-14.14s pads and truncates the name to exactly 14 columns, keeping the columns aligned.
    std::printf("%-8s %-14.14s %10s %10s %10s %8s %6s%% %8lld\n", r.channel.c_str(), r.name.c_str(),
                number(r.levels.samplePeakDb, false).c_str(),
                number(r.levels.truePeakDb, false).c_str(), number(r.levels.rmsDb, false).c_str(),
                number(r.levels.loudnessLufs, false).c_str(), number(r.share, false).c_str(),
                static_cast<long long>(r.levels.clipped));
  }
}

void printCsv(const std::vector<Row>& rows) {
  std::printf("channel,name,peak_dbfs,true_peak_dbfs,rms_dbfs,lufs,share_percent,clipped\n");
  for (const Row& r : rows) {
    std::printf("%s,\"%s\",%s,%s,%s,%s,%s,%lld\n", r.channel.c_str(), r.name.c_str(),
                number(r.levels.samplePeakDb, false).c_str(),
                number(r.levels.truePeakDb, false).c_str(), number(r.levels.rmsDb, false).c_str(),
                number(r.levels.loudnessLufs, false).c_str(), number(r.share, false).c_str(),
                static_cast<long long>(r.levels.clipped));
  }
}

void printJson(const std::vector<Row>& rows) {
  std::printf("[\n");
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    // The mix row's channel is a JSON string; channel numbers stay bare numbers.
    const std::string channel = r.channel == "mix" ? "\"mix\"" : r.channel;
    std::printf(
        "  {\"channel\": %s, \"name\": \"%s\", \"peak_dbfs\": %s, \"true_peak_dbfs\": %s, "
        "\"rms_dbfs\": %s, \"lufs\": %s, \"share_percent\": %s, \"clipped\": %lld}%s\n",
        channel.c_str(), r.name.c_str(), number(r.levels.samplePeakDb, true).c_str(),
        number(r.levels.truePeakDb, true).c_str(), number(r.levels.rmsDb, true).c_str(),
        number(r.levels.loudnessLufs, true).c_str(), number(r.share, true).c_str(),
        static_cast<long long>(r.levels.clipped), i + 1 < rows.size() ? "," : "");
  }
  std::printf("]\n");
}

int runLevels(const LevelsOptions& options) {
  std::string error;
  const auto source = loadSongSource(options.song, error);
  // songRange runs only on a loaded source; either failure leaves its message in error.
  auto range = source ? songRange(options.range, *source, error) : std::nullopt;
  if (!range) {
    std::fprintf(stderr, "tickwave levels: %s\n", error.c_str());
    return 1;
  }
  // Without --to, the end is what framesWithTail(5.0) gives for the song's summary.
  const int64_t end = range->to ? *range->to : summarizeSong(source->image).framesWithTail(5.0);
  const ChannelMask sounding = soundingChannels(source->image);
  StemRenderer renderer(source->image, sounding, 2);
  // Every meter starts at range->from, so its clip positions are song frames.
  LevelMeter mix(range->from);
  // Only sounding channels get a meter; the others stay null and are skipped both when adding and
  // when reporting.
  std::vector<std::unique_ptr<LevelMeter>> meters(channelCount);
  for (int c = 0; c < channelCount; ++c)
    if (sounding >> c & 1) meters[c] = std::make_unique<LevelMeter>(range->from);
  // Rendering always starts at block 0, so blocks before the range are rendered but not measured.
  // first and last clip the part of each block inside [from, end). Example with 64-frame blocks
  // and from = 100: block 0 gives first 100 ≥ last 64 and is skipped, and block 1 gives frames 36
  // to 64.
  for (int64_t block = 0; block * blockFrames < end; ++block) {
    renderer.renderBlock();
    const int64_t first = std::max<int64_t>(range->from - block * blockFrames, 0);
    const int64_t last = std::min<int64_t>(end - block * blockFrames, blockFrames);
    if (first >= last) continue;
    const auto n = static_cast<int32_t>(last - first);
    // Samples are interleaved, so frame first begins at sample 2 × first.
    mix.add(renderer.mix() + 2 * first, n);
    for (int c = 0; c < channelCount; ++c)
      if (meters[c]) meters[c]->add(renderer.stem(c) + 2 * first, n);
  }
  // Decoded only for the instrument names in the rows.
  const SongData song = decodeSongImage(source->image.data(), source->image.size());
  // The mix is measured first, since every channel's share is taken against its mean square.
  std::vector<Row> rows{{"mix", "", mix.levels(), 100}};
  for (int c = 0; c < channelCount; ++c) {
    if (!meters[c]) continue;
    const Levels levels = meters[c]->levels();
    // share is the solo's mean square as a percent of the mix's. Solos can add or cancel in the
    // mix, so the shares need not sum to 100. It is 0 when the mix is silent.
    const double share =
        rows[0].levels.meanSquare > 0 ? 100 * levels.meanSquare / rows[0].levels.meanSquare : 0;
    rows.push_back({std::to_string(c), instrumentName(song, c), levels, share});
  }
  if (options.format == "csv") {
    printCsv(rows);
  } else if (options.format == "json") {
    printJson(rows);
  } else {
    printTable(rows);
  }
  // A failed flush of the printed report gives exit code 1.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

void addLevelsCommand(CLI::App& app) {
  auto options = std::make_shared<LevelsOptions>();
  CLI::App* cmd = app.add_subcommand(
      "levels",
      "Measure the mix and every sounding channel's solo in one pass: sample and true peak, RMS, "
      "loudness (EBU R128) and share of the mix's power");
  cmd->add_option("song", options->song, "Song image or text; the built-in song when omitted");
  addRangeOptions(*cmd, options->range);
  // IsMember rejects any other value at parse time, so the final else in runLevels only ever sees
  // "table".
  cmd->add_option("--format", options->format, "table, csv or json")
      ->check(CLI::IsMember({"table", "csv", "json"}))
      ->capture_default_str();
  // The exit code reaches runCommandLine as a thrown CLI::RuntimeError.
  cmd->callback([options] { throw CLI::RuntimeError(runLevels(*options)); });
}

}  // namespace tickwave
