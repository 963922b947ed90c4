// The fast engine against the plain reference engine, block by block and bit for
// bit: the master block and every channel's block, on the fixture songs, seeded
// random songs and the built-in song. A mismatch names the song, the block, the
// channel (or master), the frame and the side.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "assets.h"
#include "fast/synth.h"
#include "reference/synth.h"
#include "song/song_reader.h"
#include "support/fixture_songs.h"
#include "support/song_builder.h"
#include "support/started_song.h"

namespace tickwave {
namespace {

using testing::SongBuilder;
using P = ParamId;

struct DiffCase {
  std::string name;
  std::vector<uint8_t> image;
  int blocks;
  int renderThreads = 1;
  ChannelMask heard = allChannels;
  // The fast engine must reach at least this many sounding oscillators in some
  // block (the two-thread path starts at 128); 0: no such demand.
  int denseOscillators = 0;
};

// Names the case in test listings, instead of its bytes.
void PrintTo(const DiffCase& c, std::ostream* out) {
  *out << c.name;
}

int blocksOf(double seconds) {
  return static_cast<int>(seconds * sampleRate / blockFrames);
}

// Oscillators of the fast engine's sounding voices in active channels: the load
// by which it decides to share a block with its second thread.
int soundingOscillators(const Synth& synth) {
  int load = 0;
  for (int c = 0; c < channelCount; ++c) {
    const Channel& channel = synth.channel(c);
    if (channel.activityCountdown < 0) continue;
    for (const Voice& voice : channel.voices) {
      if (voice.ampEnv.stage != EnvelopeStage::Idle) load += voice.unisonCount;
    }
  }
  return load;
}

// The first sample whose bits differ, as "frame f, left: fast <bits> (value),
// reference <bits> (value)"; empty when all 128 agree. NaNs compare by their bits.
std::string firstDifference(const float* fast, const float* plain) {
  for (int i = 0; i < 2 * blockFrames; ++i) {
    const auto a = std::bit_cast<uint32_t>(fast[i]);
    const auto b = std::bit_cast<uint32_t>(plain[i]);
    if (a == b) continue;
    std::ostringstream s;
    s << "frame " << i / 2 << (i % 2 ? ", right" : ", left") << ": fast " << std::hex << a
      << std::dec << " (" << fast[i] << "), reference " << std::hex << b << std::dec << " ("
      << plain[i] << ")";
    return s.str();
  }
  return {};
}

void expectSameRender(const DiffCase& c) {
  auto fast = testing::startSong(c.image);
  fast->setRenderThreads(c.renderThreads);
  fast->setHeardChannels(c.heard);
  auto plain = std::make_unique<reference::Synth>();
  SongReader reader{c.image.data()};
  plain->loadSong(reader);
  plain->sequencer->start();
  plain->heardChannels = c.heard;
  int densest = 0;
  for (int b = 0; b < c.blocks; ++b) {
    densest = std::max(densest, soundingOscillators(*fast));
    const float* fastMaster = fast->renderBlock();
    const float* plainMaster = plain->renderBlock();
    for (int ch = 0; ch < channelCount; ++ch) {
      const std::string diff =
          firstDifference(fast->channelBlock(ch), plain->channelOut[ch].data());
      ASSERT_TRUE(diff.empty()) << c.name << ", block " << b << ", channel " << ch << ", " << diff;
    }
    const std::string diff = firstDifference(fastMaster, plainMaster);
    ASSERT_TRUE(diff.empty()) << c.name << ", block " << b << ", master, " << diff;
  }
  EXPECT_GE(densest, c.denseOscillators) << c.name << " never reached the two-thread load";
}

// Any byte, from the design range half of the time so that notes sound.
uint8_t anyByte(std::mt19937& rng) {
  const int top = std::uniform_int_distribution<int>(0, 1)(rng) ? 255 : 127;
  return static_cast<uint8_t>(std::uniform_int_distribution<int>(0, top)(rng));
}

int anyInt(std::mt19937& rng, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(rng);
}

// Sixteen channels of random parameter blocks (every byte 0 to 255 occurs), a
// dozen or more overlapping notes per channel (more than eight voices, so
// voices are stolen), and parameter changes of any index and value while they
// sound. Channel 0 always runs FM, noise and sixteen unison oscillators;
// channel 1 has an echo of one sample whose feedback byte 255 (a gain of 2)
// runs away into the line's limit within a block or two.
SongBuilder randomSong(uint32_t seed, int ticks) {
  std::mt19937 rng(seed);
  SongBuilder s;
  for (int c = 0; c < channelCount; ++c) {
    for (int i = 1; i < paramCount; ++i) s.set(c, static_cast<P>(i), anyByte(rng));
    // Envelopes quick enough to be heard within the song.
    for (P time : {P::AmpEnvAttack, P::AmpEnvDecay, P::AmpEnvRelease, P::FilterEnvAttack}) {
      s.set(c, time, static_cast<uint8_t>(anyInt(rng, 0, 60)));
    }
    s.set(c, P::ChannelGain, static_cast<uint8_t>(anyInt(rng, 20, 90)));
    // Mostly a few unison oscillators, some at the sixteen of a voice, some at
    // bytes beyond it.
    const int unison = anyInt(rng, 0, 9);
    s.set(c, P::UnisonCount,
          static_cast<uint8_t>(unison < 7   ? anyInt(rng, 0, 4)
                               : unison < 9 ? 16
                                            : anyInt(rng, 17, 255)));
  }
  s.set(0, P::FmRatioCoarse, 3)
      .set(0, P::FmDepth, 70)
      .set(0, P::Noise, 1)
      .set(0, P::UnisonCount, 16)
      .set(0, P::UnisonSpread, 40);
  s.set(1, P::DelaySync, 0)
      .set(1, P::DelayTimeLeft, 0)
      .set(1, P::DelayFeedbackLeft, 255)
      .set(1, P::AmpEnvAttack, 0);
  for (int c = 0; c < channelCount; ++c) {
    std::vector<int> ons;
    for (int n = anyInt(rng, 10, 14); n > 0; --n) ons.push_back(anyInt(rng, 0, ticks - 1));
    std::sort(ons.begin(), ons.end());
    std::vector<std::pair<int, uint8_t>> offs;
    for (int on : ons) {
      const auto note = static_cast<uint8_t>(anyInt(rng, 0, 255));
      s.noteOn(c, note, on);
      offs.emplace_back(on + anyInt(rng, 1, ticks / 2), note);
    }
    std::sort(offs.begin(), offs.end());
    for (const auto& [tick, note] : offs) s.noteOff(c, note, tick);
    std::vector<int> changes;
    for (int n = anyInt(rng, 0, 12); n > 0; --n) changes.push_back(anyInt(rng, 0, ticks - 1));
    std::sort(changes.begin(), changes.end());
    for (int tick : changes) {
      const auto index =
          static_cast<uint8_t>(anyInt(rng, 0, 9) ? anyInt(rng, 1, 45) : anyInt(rng, 0, 255));
      s.event(c, 2, index, static_cast<uint8_t>(anyInt(rng, 0, 255)), tick);
    }
  }
  return s;
}

// Every channel full of voices of several unison oscillators each, with FM and
// noise, and parameter changes while they sound: well above the 128 sounding
// oscillators at which the fast engine shares a block with its second thread.
SongBuilder denseSong(uint32_t seed, int ticks) {
  std::mt19937 rng(seed);
  SongBuilder s;
  for (int c = 0; c < channelCount; ++c) {
    s.set(c, P::Waveform, static_cast<uint8_t>(c % 4))
        .set(c, P::UnisonCount, static_cast<uint8_t>(anyInt(rng, 1, 4)))
        .set(c, P::UnisonSpread, anyByte(rng))
        .set(c, P::FmRatioCoarse, static_cast<uint8_t>(anyInt(rng, 0, 4)))
        .set(c, P::FmDepth, static_cast<uint8_t>(anyInt(rng, 0, 80)))
        .set(c, P::Noise, static_cast<uint8_t>(c % 3 == 0))
        .set(c, P::AmpEnvAttack, 10)
        .set(c, P::ChannelGain, 20)
        .set(c, P::ReverbSend, 60)
        .set(c, P::DelayTimeLeft, 1)
        .set(c, P::DelayFeedbackLeft, 60);
    for (int v = 0; v < 10; ++v) {
      const int on = anyInt(rng, 0, ticks / 4);
      s.note(c, static_cast<uint8_t>(anyInt(rng, 10, 80)), on, on + anyInt(rng, ticks / 2, ticks));
    }
    for (int n = 0; n < 4; ++n) {
      s.change(c, P::LowpassCutoff, anyByte(rng), anyInt(rng, ticks / 8, ticks));
    }
  }
  return s;
}

// The sanitizer build runs several times slower: there the heaviest load renders
// its first 0.3 s, three random songs are rendered instead of eight, and the
// built-in song renders its first minute.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

std::vector<DiffCase> diffCases() {
  std::vector<DiffCase> cases;
  for (const testing::FixtureSong& f : testing::fixtureSongs()) {
    cases.push_back({f.name, f.song.image(), blocksOf(f.seconds)});
  }
  const testing::FixtureSong heavy = testing::heaviestLoad();
  cases.push_back({heavy.name, heavy.song.image(), blocksOf(sanitized ? 0.3 : heavy.seconds), 2,
                   allChannels, 2'048});
  constexpr int randomTicks = 400;  // notes and changes within 0.6 s, then 0.3 s of tail
  const int randomBlocks = randomTicks + blocksOf(0.3);
  for (uint32_t seed = 1; seed <= (sanitized ? 3u : 8u); ++seed) {
    cases.push_back(
        {"random-" + std::to_string(seed), randomSong(seed, randomTicks).image(), randomBlocks});
  }
  // A few channels heard, the rest rendering unheard.
  cases.push_back({"random-9-some-heard", randomSong(9, randomTicks).image(), randomBlocks, 1,
                   0b1000'0110'0010'0011});
  for (uint32_t seed = 1; seed <= 2; ++seed) {
    cases.push_back({"dense-" + std::to_string(seed) + "-two-threads",
                     denseSong(seed, randomTicks).image(), randomTicks, 2, allChannels, 200});
  }
  // The whole song and five seconds of its tail, with two render threads as the
  // player has.
  cases.push_back({"built-in-song",
                   std::vector<uint8_t>(builtinSong, builtinSong + builtinSong_size),
                   blocksOf(sanitized ? 60 : 170), 2});
  return cases;
}

class ReferenceDiff : public ::testing::TestWithParam<DiffCase> {};

TEST_P(ReferenceDiff, FastEngineEqualsTheReferenceBitForBit) {
  expectSameRender(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Songs, ReferenceDiff, ::testing::ValuesIn(diffCases()),
                         [](const ::testing::TestParamInfo<DiffCase>& song) {
                           std::string name = song.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace tickwave
