// The preset library and instruments that start from a preset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "assets.h"
#include "audio/sample_converter.h"
#include "fast/synth.h"
#include "preset_library.h"
#include "song/song_reader.h"
#include "songtext/presets.h"
#include "songtext/song_compiler.h"
#include "songtext/song_image_codec.h"

namespace tickwave {
namespace {

CompileResult compile(const std::string& body) {
  return compileSongText("tickwave song 1\ntempo 128 bpm\n" + body, "p.twsong");
}

// Reads the name up to its first zero byte, or the whole array when no byte is zero.
std::string nameOf(const InstrumentName& name) {
  return std::string(reinterpret_cast<const char*>(name.data()),
                     std::find(name.begin(), name.end(), 0) - name.begin());
}

TEST(Presets, TheLibraryReadsCleanAndHoldsTheKindsOfInstrument) {
  // The library is itself a song text, and any warning fails the test as well as any error.
  const std::string text(reinterpret_cast<const char*>(presetLibrary), presetLibrary_size);
  const CompileResult result = compileSongText(text, "presets.twsong");
  for (const CompileError& e : result.errors) ADD_FAILURE() << e.toString();
  for (const CompileError& w : result.warnings) ADD_FAILURE() << w.toString();
  for (const char* name : {"kick", "snare", "closed-hat", "open-hat", "bass", "pad", "lead",
                           "pluck", "bell", "riser", "zap"}) {
    const PresetDef* preset = findBuiltinPreset(name);
    ASSERT_NE(preset, nullptr) << name;
    EXPECT_FALSE(preset->description.empty()) << name;
  }
  // A near miss such as "kik" returns null rather than a close match.
  EXPECT_EQ(findBuiltinPreset("kik"), nullptr);
}

// The presets drawn from the built-in song keep its blocks, but for the pan
// (a preset sits in the middle) and for the bytes the song automates from a
// start that would be too dark alone.
TEST(Presets, ThoseOfTheBuiltInSongKeepItsBlocks) {
  // The channel numbers in the cases are instrument slots of this decoded song.
  const SongData song = decodeSongImage(builtinSong, builtinSong_size);
  const struct {
    const char* preset;
    int channel;
    std::vector<ParamId> changed;
  } cases[] = {
      {"kick", 0, {}},
      {"snare", 1, {ParamId::ChannelPan}},
      {"snare-tone", 2, {ParamId::ChannelPan}},
      {"closed-hat", 3, {ParamId::ChannelPan}},
      {"open-hat", 4, {ParamId::ChannelPan}},
      {"bass", 5, {}},
      {"pad", 6, {ParamId::FilterEnvLfoDepth}},
      {"gate-chords", 7, {ParamId::ChannelPan}},
      {"lead", 8, {}},
      {"fm-pluck", 9, {}},
      {"bell", 10, {ParamId::ChannelPan}},
      {"riser", 11, {ParamId::FilterEnvLfoDepth}},
      {"crash", 12, {ParamId::ChannelPan}},
  };
  for (const auto& c : cases) {
    InstrumentParams expected = song.params[c.channel];
    const InstrumentParams& preset = findBuiltinPreset(c.preset)->params;
    // Each listed parameter must really differ from the song's, so a stale entry fails. It is then
    // copied from the preset, so the whole block can be compared at once.
    for (const ParamId id : c.changed) {
      const int i = static_cast<int>(id);
      EXPECT_NE(expected[i], preset[i]) << c.preset << " " << paramNames[i];
      expected[i] = preset[i];
    }
    EXPECT_EQ(preset, expected) << c.preset;
  }
}

TEST(Presets, AnInstrumentStartsFromAPresetThenOverrides) {
  const InstrumentParams bass = findBuiltinPreset("bass")->params;
  InstrumentParams brighter = bass;
  // The cases expect LowpassCutoff to write index 31 and Waveform to write index 1.
  brighter[31] = 90;
  // A song's own preset starts from the default block, not from the library preset of the same
  // name, so only its Waveform differs from the defaults.
  InstrumentParams mine = defaultParams;
  mine[1] = 2;
  const struct {
    const char* text;
    int channel;
    InstrumentParams params;
    const char* name;
  } cases[] = {
      {"instrument 5 preset bass\nend\n", 5, bass, "bass"},
      {"instrument 5 preset bass\n  LowpassCutoff 90\nend\n", 5, brighter, "bass"},
      {"instrument 5 low preset bass\n  LowpassCutoff 90\nend\n", 5, brighter, "low"},
      {"instrument 5 \"low end\" preset bass\nend\n", 5, bass, "low end"},
      {"instrument 2 preset\nend\n", 2, defaultParams, "preset"},  // a name, as before
      // A song's own preset comes before the library's of the same name.
      {"preset bass\n  Waveform 2\nend\ninstrument 1 preset bass\nend\n", 1, mine, "bass"},
  };
  // Each case checks both the whole parameter block and the name, which falls back to the preset's
  // name when the instrument gives none of its own.
  for (const auto& c : cases) {
    const CompileResult result = compile(c.text);
    for (const CompileError& e : result.errors) ADD_FAILURE() << c.text << e.toString();
    EXPECT_EQ(result.song.params[c.channel], c.params) << c.text;
    EXPECT_EQ(nameOf(result.song.names[c.channel]), c.name) << c.text;
  }
}

TEST(Presets, AnOverrideIsNamedOnceAndAPresetOnce) {
  EXPECT_EQ(compile("instrument 5 preset bass\n  Noise 1 Noise 0\nend\n").errors.at(0).toString(),
            "p.twsong:4:11: Noise is already set on line 4");
  EXPECT_EQ(compile("preset a\nend\npreset a\nend\n").errors.at(0).toString(),
            "p.twsong:5:8: preset \"a\" is already defined on line 3");
}

// Every preset's audition, rendered: it is heard (its peak above -30 dBFS)
// and it stays clear of the 16-bit limit.
TEST(Presets, EveryAuditionIsHeardAndClean) {
  // Each built-in preset's audition song is compiled, encoded, loaded into a synth and rendered
  // from the start.
  for (const PresetDef& preset : builtinPresets()) {
    const CompileResult song = compileSongText(presetAuditionSong(preset), preset.name);
    ASSERT_TRUE(song.ok()) << preset.name;
    EXPECT_TRUE(song.warnings.empty()) << preset.name;
    const std::vector<uint8_t> image = encodeSongImage(song.song);
    auto synth = std::make_unique<Synth>();
    SongReader reader{image.data()};
    synth->loadSong(reader);
    synth->start();
    SampleConverter converter(*synth);
    // Renders rows*81*64 frames plus a further 44,100; the buffer holds two 16-bit values per
    // frame.
    const int32_t frames = static_cast<int32_t>(preset.rows * 81 * 64 + 44'100);
    std::vector<int16_t> samples(2 * static_cast<size_t>(frames));
    converter.convertSamples(samples.data(), frames);
    int peak = 0;
    for (const int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    // Taking the max with 1 keeps log10 away from zero on silence. For example, a peak of 1036
    // gives 20*log10(1036/32768) ≈ -30.0 dBFS, so the loudest sample must go above about 1036.
    const double dbfs = 20 * std::log10(std::max(peak, 1) / 32'768.0);
    EXPECT_GT(dbfs, -30.0) << preset.name;
    // Any sample at full scale, 32767 or -32768, fails this check.
    EXPECT_LT(peak, 32'767) << preset.name;
  }
}

}  // namespace
}  // namespace tickwave
