// The composing commands as a user runs them: render a range, info with bars,
// the events timeline, audition; read back with libsndfile.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/sample_converter.h"
#include "cli/command_line_test.h"
#include "songtext/song_compiler.h"
#include "songtext/song_image_codec.h"
#include "support/started_song.h"

namespace tickwave {
namespace {

namespace fs = std::filesystem;
using testing::Outcome;

// A bar is 16 rows of 10 ticks: 10,240 frames.
const char* const song =
    "tickwave song 1\n"
    "tempo 10 ticks per row\n"
    "instrument 2 pluck\n"
    "  Waveform 1  AmpEnvHold 0  AmpEnvSustainTime 20  DelayTimeLeft 3  DelayFeedbackLeft 60\n"
    "end\n"
    "track 2\n"
    "  set ChannelGain 50\n"
    "  C-3:4 E-3:4 G-3:8  at bar 2.3 C-4:6\n"
    "  at bar 3 set ChannelGain 20\n"
    "end\n"
    "instrument 5 hat\n"
    "  Noise 1  AmpEnvHold 0  AmpEnvSustainTime 5\n"
    "end\n"
    "track 5\n"
    "  at bar 1.4 E-8:2\n"
    "end\n";

// Each test gets a fresh folder of its own from CommandLineTest, so the files written below never
// meet another test's.
class ComposeCommands : public testing::CommandLineTest {};

// Compiles the text in-process under the name song.twsong and encodes it, giving the image the
// command line should agree with; a failed compile is recorded as a test failure, but the image is
// still encoded.
std::vector<uint8_t> imageOf(const std::string& text) {
  const CompileResult result = compileSongText(text, "song.twsong");
  EXPECT_TRUE(result.ok());
  return encodeSongImage(result.song);
}

// Reads every frame as 16-bit samples, both sides interleaved; a file that does not open gives an
// empty vector, which compares unequal to any nonempty render.
std::vector<int16_t> readAudio(const fs::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return {};
  std::vector<int16_t> samples(static_cast<size_t>(info.frames) * info.channels);
  sf_readf_short(file, samples.data(), info.frames);
  sf_close(file);
  return samples;
}

// Renders from frame 0 through from + frames in one call, then drops the first from frames at two
// samples each, so the synth reaches the range in the state a full render has there. Example: from
// 10,240 and frames 10,240 render 20,480 frames and keep samples 20,480 onward.
std::vector<int16_t> renderFrames(const std::vector<uint8_t>& image, int64_t from, int64_t frames) {
  auto synth = testing::startSong(image);
  SampleConverter converter(*synth);
  std::vector<int16_t> samples(2 * static_cast<size_t>(from + frames));
  converter.convertSamples(samples.data(), static_cast<int32_t>(from + frames));
  return {samples.begin() + 2 * from, samples.end()};
}

TEST_F(ComposeCommands, RenderARangeGivesThoseFramesOfTheFullRender) {
  const fs::path text = write("song.twsong", song);
  const std::vector<uint8_t> image = imageOf(song);
  // Positions are in frames, 64 to a tick and 160 ticks to a bar. Bar 1.2 is 4 rows in, 40 ticks
  // or 2,560 frames; bar 2.3 is 24 rows in, 15,360 frames, so the range is 12,800. Times round to
  // frames: 0.1 s is 4,410, 0.35 s is 15,435, and 0.00123 s is 54.24, frame 54.
  const struct {
    std::string args;
    int64_t from;
    int64_t frames;
  } cases[] = {
      {"--from 2 --to 3", 10'240, 10'240},
      {"--from 1.2 --to 2.3", 2'560, 12'800},
      {"--from 0:00.1 --to 0:00.35", 4'410, 11'025},
      {"--from 0:00.00123 --seconds 0.5", 54, 22'050},  // inside the first block
  };
  for (const auto& c : cases) {
    // Every case writes the same range.wav, replacing the previous case's file before it is read.
    const fs::path wav = dir / "range.wav";
    const Outcome r = run("render " + text.string() + " " + c.args + " -o " + wav.string());
    ASSERT_EQ(r.status, 0) << c.args << ": " << r.err;
    // Comparing with == keeps a failure's report to the case's arguments instead of every sample.
    EXPECT_TRUE(readAudio(wav) == renderFrames(image, c.from, c.frames)) << c.args;
  }
}

TEST_F(ComposeCommands, PositionErrorsAreOneLineAndFail) {
  const fs::path text = write("song.twsong", song);
  const fs::path image = dir / "song.bin";
  // A compiled image for the cases that need a song without bars or rows.
  ASSERT_EQ(run("compile " + text.string() + " -o " + image.string()).status, 0);
  const struct {
    std::string args;
    std::string error;
  } cases[] = {
      {"render " + image.string() + " --from 13 -o x.wav",
       "tickwave render: a song image has no bars: give the position \"13\" as a time such as "
       "1:05.5 (minutes:seconds)\n"},
      {"render " + text.string() + " --from 3 --to 2 -o x.wav",
       "tickwave render: --to 2 is not after --from 3\n"},
      {"render " + text.string() + " --from 1.5 -o x.wav",
       "tickwave render: \"1.5\": bars are counted from 1 and beats from 1 to 4, a beat's rows "
       "from 1 "
       "to 4\n"},
      {"events " + text.string() + " -o x.txt", "tickwave events: x.txt: write .json or .csv\n"},
      {"audition " + image.string() + " 2 C-3",
       "tickwave audition: a song image has no rows: give the note's length with --seconds\n"},
      {"audition " + text.string() + " 2 H-3",
       "tickwave audition: unknown note name \"H-3\" (write it as C-3, F#4, Bb2)\n"},
  };
  for (const auto& c : cases) {
    const Outcome r = run(c.args);
    // Each bad position must fail with status 1 and print exactly one line, with nothing more on
    // stderr.
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_EQ(r.err, c.error) << c.args;
  }
}

TEST_F(ComposeCommands, InfoShowsBarsAndTimesOfASongText) {
  const Outcome r = run("info " + write("song.twsong", song).string());
  ASSERT_EQ(r.status, 0) << r.err;
  // Bar 3 starts after two bars of 160 ticks, at tick 320.
  EXPECT_NE(r.out.find("(tick 320, bar 3.1.1; one tick"), std::string::npos) << r.out;
  // Track 2: first event at tick 0 (1.1.1), last at bar 3 (tick 320, 0.46 s).
  EXPECT_NE(r.out.find("\n2             4        4        2          0    1.1.1 0:00.00        320 "
                       "   3.1.1 0:00.46\n"),
            std::string::npos)
      << r.out;
}

TEST_F(ComposeCommands, EventsWritesTheTimelineAsCsvAndJson) {
  const fs::path text = write("song.twsong", song);
  const Outcome csv = run("events " + text.string());
  ASSERT_EQ(csv.status, 0) << csv.err;
  // Takes the output through its second newline: the header and the first event, the ChannelGain
  // 50 set at tick 0.
  EXPECT_EQ(csv.out.substr(0, csv.out.find('\n', csv.out.find('\n') + 1) + 1),
            "kind,block,tick,seconds,bar,channel,note,value\n"
            "param,0,0,0.000000,1.1.1,2,ChannelGain,50\n");
  // C-4 at bar 2.3 is 24 rows of 10 ticks in, so tick 240; 240 × 64 = 15,360 frames over 44,100
  // gives 0.348299 s.
  EXPECT_NE(csv.out.find("note-on,240,240,0.348299,2.3.1,2,C-4,0\n"), std::string::npos) << csv.out;
  const fs::path json = dir / "timeline.json";
  // The .json extension picks JSON, and the same event must appear there as one object with the
  // same fields.
  ASSERT_EQ(run("events " + text.string() + " -o " + json.string()).status, 0);
  std::ifstream in(json);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(
      written.find("{\"kind\": \"note-on\", \"block\": 240, \"tick\": 240, \"seconds\": 0.348299, "
                   "\"bar\": \"2.3.1\", \"channel\": 2, \"note\": \"C-4\", \"value\": 0}"),
      std::string::npos)
      << written;
}

// The note sounds as the same instrument set up by hand in a song of its own.
TEST_F(ComposeCommands, AuditionRendersOneNoteOfTheInstrumentWithItsTail) {
  const fs::path text = write("song.twsong", song);
  // The same instrument and channel gain, holding only an A-4 three rows long: the note the
  // audition below asks for.
  const std::vector<uint8_t> byHand = imageOf(
      "tickwave song 1\n"
      "tempo 10 ticks per row\n"
      "instrument 2 pluck\n"
      "  Waveform 1  AmpEnvHold 0  AmpEnvSustainTime 20  DelayTimeLeft 3  DelayFeedbackLeft 60\n"
      "end\n"
      "track 2\n"
      "  set ChannelGain 50\n"
      "  A-4:3\n"
      "end\n");
  const fs::path wav = dir / "note.wav";
  const Outcome r = run("audition " + text.string() + " 2 A-4 --rows 3 -o " + wav.string());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<int16_t> samples = readAudio(wav);
  const auto frames = static_cast<int64_t>(samples.size() / 2);
  // The note alone is 3 rows × 10 ticks × 64 frames = 1,920 frames; anything longer means the tail
  // was rendered.
  EXPECT_GT(frames, 30 * 64) << "longer than the note: its tail";
  // The hand-made song, rendered for the audition's own length, must match it sample for sample.
  EXPECT_TRUE(samples == renderFrames(byHand, 0, frames));
  // At least one side of the final frame is nonzero, so the file was not padded with silence after
  // the sound.
  EXPECT_TRUE(samples[samples.size() - 1] != 0 || samples[samples.size() - 2] != 0)
      << "ends where the sound ends";
}

}  // namespace
}  // namespace tickwave
