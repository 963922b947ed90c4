// Mixing as a composer meets it on the command line: the level report of a
// render, the clip warning, and the messages of an output that cannot be written.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line_test.h"

namespace tickwave {
namespace {

namespace fs = std::filesystem;
using testing::Outcome;
using testing::readAudio;

class Mixing : public testing::CommandLineTest {};

// A saw at the loudest gain from row 5 (bar 1, beat 2, its row 2) at 81 ticks
// a row: it clips from its first ticks on.
constexpr const char* clippingSong =
    "tickwave song 1\n"
    "tempo 81 ticks per row\n"
    "instrument 0 loud\n"
    "  Waveform 1  ChannelGain 255  FilterEnvAttack 0\n"
    "end\n"
    "track 0\n"
    "  . . . . . C-4:4\n"
    "end\n";

std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

TEST_F(Mixing, RenderReportsLevelsAndWarnsOfClippedSamplesWhereTheyAre) {
  write("clip.twsong", clippingSong);
  const Outcome r = run("render clip.twsong --seconds 1 -o clip.wav");
  ASSERT_EQ(r.status, 0) << r.err;
  // The file's own samples: the clipped ones sit at the 16-bit limits.
  const std::vector<short> samples = readAudio(dir / "clip.wav");
  ASSERT_EQ(samples.size(), 2u * 44'100);
  size_t clipped = 0;
  size_t first = samples.size();
  int peak = 0;
  double squares = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const int s = samples[i];
    if (s == 32767 || s == -32768) {
      ++clipped;
      first = std::min(first, i);
    }
    peak = std::max(peak, std::abs(s));
    squares += static_cast<double>(s) * s;
  }
  ASSERT_GT(clipped, 0u);
  const double firstSeconds = static_cast<double>(first / 2) / 44'100;
  const std::string position = "bar 1.2.2 (0:00." + format("%03.0f", firstSeconds * 1000) + ")";
  // Row 5 starts at 5 × 81 × 64 frames: 0.588 s; the saw clips within the row.
  EXPECT_GE(firstSeconds, 5 * 81 * 64 / 44'100.0);
  EXPECT_LT(firstSeconds, 6 * 81 * 64 / 44'100.0);
  EXPECT_EQ(r.err, "clip.twsong: warning: " + std::to_string(clipped) +
                       " samples clipped, first at " + position + "\n");
  const std::string rms =
      format("%+.1f",
             10 * std::log10(squares / static_cast<double>(samples.size()) / (32768.0 * 32768.0)));
  EXPECT_NE(r.out.find("clip.twsong: length 0:01.000, sample peak " +
                       format("%+.1f", 20 * std::log10(peak / 32768.0)) + " dBFS, true peak "),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(", RMS " + rms + " dBFS, " + std::to_string(clipped) +
                       " samples clipped (first at " + position),
            std::string::npos)
      << r.out;
}

TEST_F(Mixing, AQuietRenderReportsItsLoudnessAndNothingClipped) {
  write(
      "quiet.twsong",
      "tickwave song 1\ntempo 128 bpm\ninstrument 0\n  Waveform 1\nend\ntrack 0\n  A-3:16\nend\n");
  const Outcome r = run("render quiet.twsong --seconds 3 -o quiet.wav");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // A saw measured at about −26 dBFS peak (docs/sound-design.md): its loudness
  // lies some dB below, and it does not clip.
  EXPECT_NE(r.out.find(", nothing clipped\n"), std::string::npos) << r.out;
  const size_t lufs = r.out.find(" LUFS");
  ASSERT_NE(lufs, std::string::npos);
  const double loudness = std::stod(r.out.substr(r.out.rfind(", ", lufs) + 2));
  EXPECT_LT(loudness, -26);
  EXPECT_GT(loudness, -45);
}

// A write that fails midway names the file and the system's reason, read
// while the file was still open.
TEST_F(Mixing, AFullDeviceGivesTheSystemsReason) {
  write("one.twsong", "tickwave song 1\ntempo 128 bpm\ntrack 0\n  C-4\nend\n");
  fs::create_symlink("/dev/full", dir / "full.wav");
  for (const std::string flags : {"", " --float", " --reference"}) {
    const Outcome r = run("render one.twsong --seconds 1 -o full.wav" + flags);
    EXPECT_EQ(r.status, 1) << flags;
    EXPECT_NE(r.err.find("tickwave render: full.wav: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << flags << r.err;
  }
}

// decompile --units writes values in units that compile back to the same image:
// the built-in song, and a song whose delay times count samples (DelaySync 0)
// and whose track sets values.
TEST_F(Mixing, DecompileInUnitsCompilesBackToTheSameImage) {
  write("delays.twsong",
        "tickwave song 1\ntempo 128 bpm\ninstrument 0\n  DelaySync 0  DelayTimeLeft 9"
        "  ChannelGain 40  Waveform 7  Noise 1\nend\ntrack 0\n  C-4 set LowpassCutoff 40"
        " set ChannelPan 127\nend\n");
  ASSERT_EQ(run("decompile -o builtin.twsong").status, 0);
  for (const std::string song : {"builtin.twsong", "delays.twsong"}) {
    ASSERT_EQ(run("compile " + song + " -o bytes.bin").status, 0);
    const Outcome units = run("decompile --units " + song + " -o units.twsong");
    ASSERT_EQ(units.status, 0) << units.err;
    ASSERT_EQ(run("compile units.twsong -o units.bin").status, 0);
    EXPECT_EQ(read(dir / "units.bin"), read(dir / "bytes.bin")) << song;
    EXPECT_NE(read(dir / "units.twsong").find(" dB"), std::string::npos) << song;
  }
  const std::string delays = read(dir / "units.twsong");
  EXPECT_NE(delays.find("DelayTimeLeft 204 ms"), std::string::npos) << delays;  // 9,000 samples
  EXPECT_NE(delays.find("Waveform 7"), std::string::npos) << delays;  // "silent" would read 3
  EXPECT_NE(delays.find("set LowpassCutoff 2.53 kHz"), std::string::npos) << delays;
  EXPECT_NE(delays.find("set ChannelPan 100.0% L"), std::string::npos) << delays;
}

// Three channels with reverb sends and an echo, and a fourth without notes.
constexpr const char* bandSong =
    "tickwave song 1\n"
    "tempo 128 bpm\n"
    "instrument 0 \"Lead Synth\"\n  Waveform saw  ReverbSend -6 dB  DelayTimeLeft 3\n"
    "  DelayFeedbackLeft 60\nend\n"
    "instrument 1 bass preset bass\nend\n"
    "instrument 2 hat preset closed-hat\n  ReverbSend -3 dB\nend\n"
    "instrument 3 silent\nend\n"
    "track 0\n  C-4:4 E-4:4 G-4:8\nend\n"
    "track 1\n  C-2:8 G-1:8\nend\n"
    "track 2\n  C-9 . C-9 . C-9 . C-9 .\nend\n"
    "track 3\n  at 0 set ChannelGain 40\nend\n";

// Each stem is exactly the solo render of its channel, and the stems add up to
// the mix within one step of the 16-bit scale a stem, plus one for the mix
// (each of them truncates toward zero by itself).
TEST_F(Mixing, StemsAreTheSolosAndAddUpToTheMix) {
  write("band.twsong", bandSong);
  const Outcome r = run("render band.twsong --to 0:03 -o mix.wav --stems stems");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("band.twsong: 3 stems in stems\n"), std::string::npos) << r.out;
  const std::vector<std::string> names = {"00-lead-synth.wav", "01-bass.wav", "02-hat.wav"};
  std::vector<std::vector<short>> stems;
  for (size_t c = 0; c < names.size(); ++c) {
    ASSERT_TRUE(fs::exists(dir / "stems" / names[c])) << names[c];
    const Outcome solo =
        run("render band.twsong --to 0:03 --solo " + std::to_string(c) + " -o solo.wav");
    ASSERT_EQ(solo.status, 0) << solo.err;
    EXPECT_EQ(read(dir / "stems" / names[c]), read(dir / "solo.wav")) << names[c];
    stems.push_back(readAudio(dir / "stems" / names[c]));
  }
  EXPECT_FALSE(fs::exists(dir / "stems" / "03-silent.wav"));
  ASSERT_EQ(run("render band.twsong --to 0:03 -o plain.wav").status, 0);
  EXPECT_EQ(read(dir / "mix.wav"), read(dir / "plain.wav"));
  const std::vector<short> mix = readAudio(dir / "mix.wav");
  int worst = 0;
  for (size_t i = 0; i < mix.size(); ++i) {
    int sum = 0;
    for (const auto& stem : stems) sum += stem[i];
    worst = std::max(worst, std::abs(sum - mix[i]));
  }
  EXPECT_LE(worst, static_cast<int>(stems.size()));
}

// play warns of clipped samples while it plays (here on SDL's dummy sound
// device and display, for three seconds).
TEST_F(Mixing, PlayWarnsOfClippedSamplesWhenTheyHappen) {
  write("clip.twsong", clippingSong);
  const std::string command =
      "cd '" + dir.string() + "' && SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy timeout 3 " +
      TICKWAVE_EXE + " play clip.twsong --from 1 --to 2 >/dev/null 2>err.txt";
  ASSERT_NE(std::system(command.c_str()), -1);
  const std::string err = read(dir / "err.txt");
  EXPECT_NE(err.find("clip.twsong: warning: "), std::string::npos) << err;
  EXPECT_NE(err.find(" samples clipped, first at bar 1.2.2 (0:00.595)\n"), std::string::npos)
      << err;
}

// audition ends after its note and tail, with a sound device and without one
// (then saying so), rather than waiting for a key.
TEST_F(Mixing, AuditionEndsAfterItsNoteWithAndWithoutASoundDevice) {
  write("clip.twsong", clippingSong);
  for (const std::string driver : {"dummy", "nosuchdriver"}) {
    const std::string command = "cd '" + dir.string() + "' && SDL_AUDIODRIVER=" + driver +
                                " SDL_VIDEODRIVER=dummy timeout 20 " + TICKWAVE_EXE +
                                " audition clip.twsong 0 C-4 --rows 4 >/dev/null 2>err.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << driver;
    EXPECT_EQ(WEXITSTATUS(status), 0) << driver << " (124: it did not end)";
    const bool silent = read(dir / "err.txt")
                            .find(
                                "tickwave audition: no sound device: the note "
                                "was not heard\n") != std::string::npos;
    EXPECT_EQ(silent, driver == "nosuchdriver") << read(dir / "err.txt");
  }
}

// Audio and other files given as a song are named for what they look like.
TEST_F(Mixing, AFileThatIsNotASongIsNamedForWhatItLooksLike) {
  const struct {
    std::string bytes;
    std::string kind;
  } cases[] = {
      {std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16), "a WAV"},
      {"fLaC\x00\x00\x00\x22", "a FLAC"},
      {"OggS\x00\x02", "an Ogg"},
      {"ID3\x04\x00", "an MP3"},
      {std::string("MThd\x00\x00\x00\x06", 8), "a MIDI"},
      {"\x89PNG\r\n\x1a\n", "a PNG"},
      {"PK\x03\x04\x14", "a ZIP"},
  };
  for (const auto& c : cases) {
    write("song.bin", c.bytes + std::string(2000, '\x55'));
    const Outcome r = run("render song.bin -o x.wav");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "tickwave render: song.bin: not a song: this looks like " + c.kind + " file\n");
  }
}

// The built-in song keeps the bars of its text, and a range outside the song
// is an error that says how long the song is.
TEST_F(Mixing, TheBuiltInSongHasBarsAndARangeMustLieInTheSong) {
  // Bars 13 and 14: 32 rows of 81 ticks.
  const Outcome bars = run("render --from 13 --to 15 -o bars.wav");
  ASSERT_EQ(bars.status, 0) << bars.err;
  EXPECT_EQ(readAudio(dir / "bars.wav").size(), 2u * 32 * 81 * 64);
  const Outcome same =
      run("render --from 0:" + std::to_string(12 * 16 * 81 * 64 / 44'100.0) + " --seconds " +
          std::to_string(32 * 81 * 64 / 44'100.0) + " -o time.wav");
  EXPECT_EQ(read(dir / "bars.wav"), read(dir / "time.wav"));
  for (const std::string range : {"--from 90", "--to 9:00"}) {
    const Outcome r = run("render " + range + " -o x.wav");
    EXPECT_EQ(r.status, 1) << range;
    EXPECT_EQ(r.err, "tickwave render: " + range +
                         " lies outside the song, which lasts bar 87.3.3 (2:42.989) with its 5 s "
                         "tail\n");
  }
}

// The number after `label` in a render's level report: "sample peak -9.8".
double reported(const std::string& report, const std::string& label) {
  const size_t at = report.find(label);
  return at == std::string::npos ? NAN : std::stod(report.substr(at + label.size()));
}

// levels measures, in one pass, what render reports of the mix and of each solo.
TEST_F(Mixing, LevelsPerChannelAreTheSoloRendersReports) {
  write("band.twsong", bandSong);
  const Outcome csv = run("levels band.twsong --to 0:03 --format csv");
  ASSERT_EQ(csv.status, 0) << csv.err;
  std::istringstream lines(csv.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "channel,name,peak_dbfs,true_peak_dbfs,rms_dbfs,lufs,share_percent,clipped");
  double shares = 0;
  for (const std::string channel : {"mix", "0", "1", "2"}) {
    ASSERT_TRUE(std::getline(lines, line)) << channel;
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
    ASSERT_EQ(fields.size(), 8u) << line;
    EXPECT_EQ(fields[0], channel);
    const std::string solo = channel == "mix" ? "" : " --solo " + channel;
    const Outcome render = run("render band.twsong --to 0:03 -o x.wav" + solo);
    ASSERT_EQ(render.status, 0) << render.err;
    EXPECT_DOUBLE_EQ(std::stod(fields[2]), reported(render.out, "sample peak ")) << line;
    EXPECT_DOUBLE_EQ(std::stod(fields[3]), reported(render.out, "true peak ")) << line;
    EXPECT_DOUBLE_EQ(std::stod(fields[4]), reported(render.out, "RMS ")) << line;
    EXPECT_NE(render.out.find(", " + (fields[5][0] == '-' ? fields[5] : "+" + fields[5]) + " LUFS"),
              std::string::npos)
        << render.out << line;
    if (channel != "mix") shares += std::stod(fields[6]);
  }
  EXPECT_EQ(lines.peek(), EOF) << "channel 3 has no notes and no row";
  // Uncorrelated parts' powers add up; these three are near it.
  EXPECT_GT(shares, 50);
  EXPECT_LT(shares, 150);
}

}  // namespace
}  // namespace tickwave
