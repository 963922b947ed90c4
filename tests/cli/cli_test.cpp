// The tickwave command line as users run it: render to real audio files read
// back with libsndfile, info, and the errors for malformed song files.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "assets.h"
#include "audio/sample_converter.h"
#include "cli/command_line_test.h"
#include "fast/synth.h"
#include "support/fixture_songs.h"
#include "support/started_song.h"

namespace tickwave {
namespace {

namespace fs = std::filesystem;
using testing::Outcome;

class Cli : public testing::CommandLineTest {};

// Interleaved 16-bit samples of the whole file; if the file cannot be opened, info stays zeroed
// and the result is empty, so the comparisons fail instead of reading past a null handle.
std::vector<int16_t> readAudio(const fs::path& path, SF_INFO& info) {
  info = {};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return {};
  std::vector<int16_t> samples(static_cast<size_t>(info.frames) * info.channels);
  sf_readf_short(file, samples.data(), info.frames);
  sf_close(file);
  return samples;
}

// The reference for every file below: the engine started on the image and converted to 16 bits in
// this process.
std::vector<int16_t> renderInProcess(const std::vector<uint8_t>& image, int64_t frames) {
  auto synth = testing::startSong(image);
  SampleConverter converter(*synth);
  std::vector<int16_t> samples(2 * static_cast<size_t>(frames));
  converter.convertSamples(samples.data(), static_cast<int32_t>(frames));
  return samples;
}

TEST_F(Cli, RenderWritesExactlyTheFramesAskedForWithTheEngineOutput) {
  const std::vector<uint8_t> image = testing::fixtureSongs()[4].song.image();
  const fs::path song = write("fixture.bin", image);
  const struct {
    const char* seconds;
    int64_t frames;
  } cases[] = {{"1.5", 66'150}, {"0.00001", 0}, {"0.0000114", 1}, {"2", 88'200}};
  for (const auto& c : cases) {
    const fs::path wav = dir / "out.wav";
    const Outcome r =
        run("render " + song.string() + " -o " + wav.string() + " --seconds " + c.seconds);
    ASSERT_EQ(r.status, 0) << r.err;
    SF_INFO info;
    const std::vector<int16_t> samples = readAudio(wav, info);
    EXPECT_EQ(info.frames, c.frames) << c.seconds;
    EXPECT_EQ(info.samplerate, 44'100);
    EXPECT_EQ(info.channels, 2);
    // The .wav name gives 16-bit PCM WAV, as the .flac name below gives FLAC.
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // With 0 frames both sides are empty, so that case checks only that nothing extra is written.
    EXPECT_EQ(samples, renderInProcess(image, c.frames)) << c.seconds;
  }
}

// A dense song renders on one or two threads to the same file; other counts
// are refused.
TEST_F(Cli, RenderThreadsChangeNothingButTheSpeed) {
  const std::vector<uint8_t> image = testing::heaviestLoad().song.image();
  const fs::path song = write("heaviest.bin", image);
  std::vector<int16_t> rendered[2];
  for (int threads = 1; threads <= 2; ++threads) {
    const fs::path wav = dir / "dense.wav";
    const Outcome r = run("render " + song.string() + " -o " + wav.string() +
                          " --seconds 0.2 --threads " + std::to_string(threads));
    ASSERT_EQ(r.status, 0) << r.err;
    SF_INFO info;
    rendered[threads - 1] = readAudio(wav, info);
  }
  EXPECT_EQ(rendered[0], rendered[1]);
  // 0.2 s at 44,100 frames a second is 8,820 frames.
  EXPECT_EQ(rendered[0], renderInProcess(image, 8'820));
  // Only 1 and 2 are accepted; the error must name the option.
  for (const char* threads : {"0", "3"}) {
    const Outcome r = run("render " + song.string() + " -o " + (dir / "x.wav").string() +
                          " --threads " + threads);
    EXPECT_NE(r.status, 0) << threads;
    EXPECT_NE(r.err.find("--threads"), std::string::npos) << r.err;
  }
}

// The hidden measuring option renders with the reference engine: the same file,
// with a solo too, and it stays out of the help.
TEST_F(Cli, RenderWithTheReferenceEngineWritesTheSameFile) {
  const std::vector<uint8_t> image = testing::fixtureSongs()[4].song.image();
  const fs::path song = write("fixture.bin", image);
  // Each option set renders twice, plain 0 with the default engine and plain 1 with --reference,
  // and the two files must match.
  for (const std::string options : {"", " --solo 0"}) {
    std::vector<int16_t> rendered[2];
    for (int plain = 0; plain < 2; ++plain) {
      const fs::path wav = dir / "out.wav";
      const Outcome r = run("render " + song.string() + " -o " + wav.string() + " --seconds 2" +
                            options + (plain ? " --reference" : ""));
      ASSERT_EQ(r.status, 0) << r.err;
      SF_INFO info;
      rendered[plain] = readAudio(wav, info);
    }
    // 2 s at 44,100 is 88,200 frames, two samples each.
    EXPECT_EQ(rendered[0].size(), 2u * 88'200) << options;
    EXPECT_EQ(rendered[0], rendered[1]) << options;
  }
  EXPECT_EQ(run("render --help").out.find("--reference"), std::string::npos);
}

TEST_F(Cli, DefaultLengthRunsFiveSecondsPastTheLastEvent) {
  const fs::path wav = dir / "builtin.flac";
  // With no song given the built-in song renders, at its default length.
  const Outcome r = run("render -o " + wav.string());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << "no progress line when not on a terminal: " << r.err;
  SF_INFO info;
  const std::vector<int16_t> samples = readAudio(wav, info);
  EXPECT_EQ(info.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
  const std::vector<uint8_t> image(builtinSong, builtinSong + builtinSong_size);
  const Outcome inf = run("info");
  // info prints the last event's tick after "(tick "; the 6 skips those characters and stoll reads
  // the digits that follow.
  const size_t at = inf.out.find("(tick ");
  ASSERT_NE(at, std::string::npos) << inf.out;
  const int64_t lastTick = std::stoll(inf.out.substr(at + 6));
  // 64 frames a tick plus 5 s of tail: a last tick of 1,000 would give 64,000 + 220,500 = 284,500
  // frames.
  EXPECT_EQ(info.frames, lastTick * 64 + 5 * 44'100);
  EXPECT_EQ(samples, renderInProcess(image, info.frames));
}

TEST_F(Cli, MalformedSongsGiveOneLineErrors) {
  std::vector<uint8_t> image = testing::fixtureSongs()[0].song.image();
  // Five bytes short of the image, which the reader reports with "but only".
  std::vector<uint8_t> truncated(image.begin(), image.end() - 5);
  std::vector<uint8_t> tooMany = image;
  // The three bytes are low byte first: 0x60 + 0xEA * 256 = 60,000.
  tooMany[992] = 0x60;  // note-on count of track 0 = 60,000
  tooMany[993] = 0xEA;
  tooMany[994] = 0x00;
  const struct {
    std::string file;
    std::vector<uint8_t> bytes;
    std::string fragment;
  } cases[] = {
      {"truncated.bin", truncated, "but only"},
      {"many.bin", tooMany, "track 0 has 60000 note-on events (count at byte offset 992)"}};
  for (const auto& c : cases) {
    const fs::path song = write(c.file, c.bytes);
    // Both the render and the info command must refuse the file in the same way.
    for (const std::string& command :
         {"render " + song.string() + " -o " + (dir / "x.wav").string(), "info " + song.string()}) {
      const Outcome r = run(command);
      EXPECT_NE(r.status, 0) << command;
      // The error starts with the song's path and a colon, and it must be exactly one line.
      EXPECT_NE(r.err.find(song.string() + ": "), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(c.fragment), std::string::npos) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }
  const Outcome missing = run("info " + (dir / "nope.bin").string());
  EXPECT_NE(missing.status, 0);
  EXPECT_NE(missing.err.find("cannot open"), std::string::npos);
}

TEST_F(Cli, InfoNamesEveryParameter) {
  const Outcome r = run("info");
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* name : {"Waveform", "FilterEnvSustainLevel", "DelayFeedbackRight", "StepGate"}) {
    EXPECT_NE(r.out.find(name), std::string::npos) << name;
  }
}

// --solo and --mute pick the channels heard; a list and repeated options say
// the same; the solo file holds the engine's partial mix of those channels.
TEST_F(Cli, SoloAndMuteRenderPartOfTheMix) {
  const std::vector<uint8_t> image = testing::fixtureSongs()[3].song.image();  // kick, snare, hats
  const fs::path song = write("drums.bin", image);
  // A failed run is recorded with EXPECT rather than ASSERT, so the lambda still returns; it hands
  // back whatever samples could be read, and the comparisons below then fail.
  const auto render = [&](const std::string& name, const std::string& options) {
    const fs::path wav = dir / name;
    const Outcome r =
        run("render " + song.string() + " --seconds 2 -o " + wav.string() + " " + options);
    EXPECT_EQ(r.status, 0) << options << ": " << r.err;
    SF_INFO info;
    return readAudio(wav, info);
  };
  const std::vector<int16_t> full = render("full.wav", "");
  const std::vector<int16_t> snareAndHats = render("solo.wav", "--solo 1,2");
  // Repeated options, in any order, choose the same channels as a comma list.
  EXPECT_EQ(render("solo2.wav", "--solo 2 --solo 1"), snareAndHats);
  // Muting channel 0 leaves channels 1 and 2 heard, the same file as soloing them.
  EXPECT_EQ(render("mute.wav", "--mute 0"), snareAndHats);
  EXPECT_EQ(render("all.wav", "--solo 0,1,2"), full);
  EXPECT_NE(snareAndHats, full);

  auto synth = testing::startSong(image);
  // Bits 1 and 2 set: the snare and hats channels, as --solo 1,2 chose.
  synth->setHeardChannels(0b110);
  std::vector<int16_t> expected;
  // Each float sample is converted on its own with convertSample, and the loop stops partway
  // through the last block at the file's sample count.
  while (expected.size() < snareAndHats.size()) {
    const float* block = synth->renderBlock();
    for (int i = 0; i < 2 * blockFrames && expected.size() < snareAndHats.size(); ++i) {
      expected.push_back(convertSample(block[i]));
    }
  }
  EXPECT_EQ(snareAndHats, expected);
  // Guards against both sides being silent, which would make the equality above prove nothing.
  EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [](int16_t v) { return v != 0; }));

  // Channel 16 is refused, and the error must quote the number given.
  const Outcome bad =
      run("render " + song.string() + " -o " + (dir / "x.wav").string() + " --solo 16");
  EXPECT_NE(bad.status, 0);
  EXPECT_NE(bad.err.find("16"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace tickwave
