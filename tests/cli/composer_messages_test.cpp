// Warnings, errors and the preset library as a composer meets them: through
// the tickwave command line, with the exact lines printed and the exit codes.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/command_line_test.h"

namespace tickwave {
namespace {

namespace fs = std::filesystem;
using testing::Outcome;
using testing::readAudio;

// Runs tickwave in a per-test folder, so messages name files exactly as the commands give them.
class ComposerMessages : public testing::CommandLineTest {};

// A song with a silent channel, a clamped value, a big chord and a late ramp:
// every command that reads it shows the same warnings and still succeeds.
TEST_F(ComposerMessages, WarningsReachEveryCommandAndChangeNoExitCode) {
  // Written under a relative name, so every warning below starts with song.twsong.
  write("song.twsong",
        "tickwave song 1\n"
        "tempo 128 bpm\n"
        "instrument 0 lead preset pluck\n"
        "  Waveform 9  UnisonCount 40\n"
        "end\n"
        "track 0\n"
        "  C-3+D-3+E-3+F-3+G-3+A-3+B-3+C-4+D-4+E-4:4\n"
        "  at 64 ramp FmDepth 0 to 9 over 4\n"
        "end\n");
  // Each warning carries line:column; the loop requires all four commands to print exactly these
  // lines, in this order.
  const std::string warnings =
      "song.twsong:4:3: warning: channel 0 cannot sound: Waveform 9 has silent tables (0 sine, 1 "
      "saw, 2 pulse) and Noise is 0\n"
      "song.twsong:4:15: warning: UnisonCount 40 is held to 16 by the engine (a voice has 16 "
      "oscillators)\n"
      "song.twsong:7:3: warning: a chord of 10 notes: a channel has 8 voices, so only 8 of them "
      "sound\n"
      "song.twsong:8:9: warning: this parameter change at 7.99 s comes 7.52 s after the last "
      "note ends (0.47 s); render and play run to the last event, so it stretches the song\n";
  for (const std::string command :
       {"compile song.twsong -o song.bin", "render song.twsong --seconds 0.1 -o song.wav",
        "info song.twsong", "decompile song.twsong -o back.twsong"}) {
    const Outcome r = run(command);
    // Warnings leave the exit status at 0.
    EXPECT_EQ(r.status, 0) << command;
    EXPECT_EQ(r.err, warnings) << command;
  }
  // The image has no lines to point at: its warnings name the file, those that
  // need the text (the chord) are left out.
  const Outcome image = run("info song.bin");
  EXPECT_EQ(image.status, 0);
  // The image's warnings come in another order, carry no positions, and the late-change warning
  // names its track in place of a line.
  EXPECT_EQ(image.err,
            "song.bin: warning: UnisonCount 40 is held to 16 by the engine (a voice has 16 "
            "oscillators)\n"
            "song.bin: warning: channel 0 cannot sound: Waveform 9 has silent tables (0 sine, 1 "
            "saw, 2 pulse) and Noise is 0\n"
            "song.bin: warning: the last parameter change, on track 0, at 7.99 s comes 7.52 s "
            "after the last note ends (0.47 s); render and play run to the last event, so it "
            "stretches the song\n");
  // With no file given, info must print nothing on stderr.
  EXPECT_EQ(run("info").err, "");  // the built-in song
}

TEST_F(ComposerMessages, ErrorsOfEveryKindWithTheirHints) {
  // One file holds an unknown preset, two misspelled parameters, a pattern loop, and an unknown
  // pattern, note and parameter on one line.
  write("bad.twsong",
        "tickwave song 1\n"
        "tempo 128 bpm\n"
        "instrument 0 preset plk\n"
        "end\n"
        "instrument 1\n"
        "  Cutoff 40 Wavefrom 1\n"
        "end\n"
        "pattern groove\n"
        "  C-3\n"
        "end\n"
        "pattern a\n"
        "  play b\n"
        "end\n"
        "pattern b\n"
        "  play a\n"
        "end\n"
        "track 0\n"
        "  play grove H-3 set Cutof 1\n"
        "end\n");
  // Every error is reported in a single run and in file order, so compiling does not stop at the
  // first one.
  const std::string errors =
      "bad.twsong:3:21: unknown preset \"plk\" (did you mean pad or pluck?); tickwave presets "
      "lists them\n"
      "bad.twsong:6:3: unknown parameter \"Cutoff\" (did you mean LowpassCutoff?)\n"
      "bad.twsong:6:13: unknown parameter \"Wavefrom\" (did you mean Waveform?)\n"
      "bad.twsong:15:3: patterns play each other in a loop: a -> b -> a\n"
      "bad.twsong:18:3: unknown pattern \"grove\" (did you mean groove?)\n"
      "bad.twsong:18:14: unknown note name \"H-3\"\n"
      "bad.twsong:18:22: unknown parameter \"Cutof\" (did you mean LowpassCutoff?)\n";
  const Outcome r = run("compile bad.twsong -o bad.bin");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, errors);
  // Any error leaves no image behind.
  EXPECT_FALSE(fs::exists(dir / "bad.bin"));
}

TEST_F(ComposerMessages, AnOutputTypeThatCannotBeWrittenIsAnError) {
  write("one.twsong", "tickwave song 1\ntempo 128 bpm\ntrack 0\n  C-4\nend\n");
  // A foreign extension, no extension at all, and an audio extension followed by another are all
  // refused, and no file is created.
  for (const std::string name : {"x.mp3", "x", "x.wav.txt"}) {
    const Outcome r = run("render one.twsong -o " + name);
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_EQ(r.err, "tickwave render: " + name +
                         ": cannot write this type of file; the type follows the extension: .wav, "
                         ".flac or .ogg\n")
        << name;
    EXPECT_FALSE(fs::exists(dir / name)) << name;
  }
  // The extension check ignores case, as x.WAV shows; each accepted file must read back through
  // libsndfile.
  for (const std::string name : {"x.WAV", "x.flac", "x.ogg"}) {
    EXPECT_EQ(run("render one.twsong --seconds 0.2 -o " + name).status, 0) << name;
    EXPECT_FALSE(readAudio(dir / name).empty()) << name;
  }
}

TEST_F(ComposerMessages, ASoloedAndMutedChannelIsWarnedAbout) {
  write("one.twsong", "tickwave song 1\ntempo 128 bpm\ntrack 3\n  C-4\nend\n");
  // Lists are comma-separated and --mute may repeat; channel 5 is warned about even though the
  // song has no track 5.
  const Outcome r = run("render one.twsong --seconds 0.2 --solo 3,5 --mute 3 --mute 5,6 -o x.wav");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "tickwave render: warning: channel 3 is both soloed and muted: it is not heard\n"
            "tickwave render: warning: channel 5 is both soloed and muted: it is not heard\n");
  // Solo and mute on different channels give no warning.
  EXPECT_EQ(run("render one.twsong --seconds 0.2 --solo 3 --mute 4 -o x.wav").err, "");
}

// The list names every preset; a preset's audition is a song text that
// renders to exactly what the preset command renders.
TEST_F(ComposerMessages, PresetsAreListedAndAuditioned) {
  const Outcome list = run("presets");
  EXPECT_EQ(list.status, 0);
  // Each row is matched from a newline, so the preset's name must start its line.
  for (const char* line : {"\nkick         A-3:4    a sine falling 28 semitones in 97 ms\n",
                           "\nclosed-hat   C-9:1 ", "\nbell ", "\nzap "}) {
    EXPECT_NE(list.out.find(line), std::string::npos) << line;
  }
  const Outcome text = run("presets kick");
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.out,
            "tickwave song 1\n"
            "# The preset \"kick\" alone: a sine falling 28 semitones in 97 ms\n"
            "# Its values, where they differ from the defaults:\n"
            "#  Harmonic1 6.1 dB  AmpEnvAttack 5.51 ms  AmpEnvDecay 65.7 ms  AmpEnvSustainTime "
            "9.76 ms\n"
            "#  AmpEnvSustainLevel -9.0 dB  AmpEnvRelease 141 ms  AmpEnvHold off  PitchRampFalling "
            "falling\n"
            "#  PitchRampRate 97 ms  PitchRampAmount 28 st  FilterEnvAttack 1.45 ms  ChannelGain "
            "24.1 dB\n"
            "tempo 128 bpm\n\n"
            "instrument 0 preset kick\nend\n\n"
            "track 0\n  A-3:4\nend\n");
  // The printed text, saved as a song, is rendered below and compared with the preset command's
  // own audio.
  write("kick.twsong", text.out);
  ASSERT_EQ(run("presets kick -o kick.wav").status, 0);
  // 4 rows of 81 ticks, then 2 s.
  ASSERT_EQ(run("render kick.twsong --seconds " + std::to_string(4 * 81 * 64 / 44100.0 + 2) +
                " -o rendered.wav")
                .status,
            0);
  const std::vector<short> audition = readAudio(dir / "kick.wav");
  // 4 rows × 81 ticks × 64 frames = 20,736 frames, plus 88,200 for 2 s at 44,100, times two sides.
  EXPECT_EQ(audition.size(), 2u * (4 * 81 * 64 + 88'200));
  // The audition and the render of its text must be identical sample for sample.
  EXPECT_EQ(audition, readAudio(dir / "rendered.wav"));

  const Outcome unknown = run("presets kik -o kik.wav");
  EXPECT_EQ(unknown.status, 1);
  // A misspelt name fails with exit 1 and a hint naming the closest preset.
  EXPECT_EQ(unknown.err,
            "tickwave presets: unknown preset \"kik\" (did you mean kick?); tickwave presets lists "
            "them\n");
  // An audio type that cannot be written also fails the preset command.
  EXPECT_EQ(run("presets kick -o kick.mp3").status, 1);
}

}  // namespace
}  // namespace tickwave
