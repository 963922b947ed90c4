// Event dispatch into the channels and the block renderer's mixing.
#include "fast/synth.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <tuple>
#include <vector>

#include "song/song_reader.h"
#include "support/song_builder.h"
#include "support/started_song.h"

namespace tickwave {
namespace {

using testing::SongBuilder;

std::unique_ptr<Synth> loaded(const SongBuilder& song) {
  return testing::startSong(song.image());
}

using Call = std::tuple<int, int, int>;  // isOn, track, note

void record(void* userData, int isOn, int track, int note) {
  static_cast<std::vector<Call>*>(userData)->emplace_back(isOn, track, note);
}

TEST(Dispatch, ListenerHearsNotesAfterTheyActButNotParameterChanges) {
  SongBuilder song;
  song.note(2, 40, 0, 3).change(2, ParamId::ChannelGain, 50, 0).noteOff(5, 77, 1);
  auto synth = loaded(song);
  std::vector<Call> calls;
  synth->setNoteListener(NoteListener{record, &calls});
  synth->renderBlock();
  EXPECT_EQ(calls, (std::vector<Call>{{1, 2, 40}}));
  EXPECT_EQ(synth->instrument(2)[38], 50);
  EXPECT_NE(synth->channel(2).voices[0].ampEnv.stage, EnvelopeStage::Idle);
  synth->renderBlock();
  synth->renderBlock();
  synth->renderBlock();
  // The note-off for a note with no voice still reaches the listener.
  EXPECT_EQ(calls, (std::vector<Call>{{1, 2, 40}, {0, 5, 77}, {0, 2, 40}}));
  EXPECT_EQ(synth->channel(2).noteVoice[40], -1);
}

TEST(Dispatch, NoteOffReleasesEvenAnIdleVoice) {
  SongBuilder song;
  // Every stage as short as it gets and no hold: the voice has finished on its
  // own long before its note-off at tick 50.
  for (const ParamId p : {ParamId::AmpEnvAttack, ParamId::AmpEnvDecay, ParamId::AmpEnvSustainTime,
                          ParamId::AmpEnvRelease, ParamId::AmpEnvHold})
    song.set(0, p, 0);
  song.note(0, 40, 0, 50);
  auto synth = loaded(song);
  for (int b = 0; b < 50; ++b) synth->renderBlock();
  const Voice& voice = synth->channel(0).voices[0];
  ASSERT_EQ(voice.ampEnv.stage, EnvelopeStage::Idle);
  synth->renderBlock();
  // Released at the block start, stepped into Release by the block's render.
  EXPECT_EQ(voice.ampEnv.stage, EnvelopeStage::Release);
}

// With all eight voices busy, a new note takes voice 0 over; the note that
// had it keeps it in its map, and its note-off releases the new note.
TEST(Dispatch, NoteOffReleasesTheVoiceItsNoteHadEvenWhenAnotherNoteTookIt) {
  SongBuilder song;
  for (uint8_t n = 0; n < 8; ++n) song.noteOn(0, static_cast<uint8_t>(40 + n), 0);
  song.noteOn(0, 60, 1).noteOff(0, 40, 2);
  auto synth = loaded(song);
  const Channel& channel = synth->channel(0);
  synth->renderBlock();
  synth->renderBlock();
  ASSERT_EQ(channel.noteVoice[60], 0);
  ASSERT_EQ(channel.noteVoice[40], 0);
  ASSERT_NE(channel.voices[0].ampEnv.stage, EnvelopeStage::Release);
  synth->renderBlock();
  EXPECT_EQ(channel.voices[0].ampEnv.stage, EnvelopeStage::Release)
      << "note 60 was released by 40's note-off";
  EXPECT_EQ(channel.noteVoice[40], -1);
  EXPECT_EQ(channel.noteVoice[60], 0) << "60's own entry stays";
  for (int v = 1; v < 8; ++v)
    EXPECT_NE(channel.voices[v].ampEnv.stage, EnvelopeStage::Release) << v;
}

TEST(Dispatch, NoteOnsDifferingOnlyInTheUnreadByteSoundAlike) {
  SongBuilder a, b;
  a.note(0, 45, 0, 50);
  b.note(0, 45, 0, 50);
  auto imageA = a.image();
  auto imageB = b.image();
  imageB[1'184 + 1] = 127;  // data1 of the note-on
  auto render = [](const std::vector<uint8_t>& image) {
    auto synth = std::make_unique<Synth>();
    SongReader reader{image.data()};
    synth->loadSong(reader);
    synth->start();
    std::vector<float> out;
    for (int i = 0; i < 100; ++i) {
      const float* block = synth->renderBlock();
      out.insert(out.end(), block, block + 128);
    }
    return out;
  };
  EXPECT_EQ(render(imageA), render(imageB));
}

// Dense passages render half their channels on a second thread. The song moves
// from dense to sparse and back, so the split between the threads moves, and
// it mixes noise (whose draws must keep their order across the threads), FM,
// idle and dormant channels.
TEST(RenderBlock, TwoThreadsRenderExactlyAsOne) {
  SongBuilder song;
  for (int c = 0; c < 12; ++c) {
    song.set(c, ParamId::Waveform, static_cast<uint8_t>(c % 4))
        .set(c, ParamId::UnisonCount, 16)
        .set(c, ParamId::UnisonSpread, 25)
        .set(c, ParamId::Noise, c % 3 == 0 ? 1 : 0)
        .set(c, ParamId::FmDepth, c % 2 == 0 ? 30 : 0)
        .set(c, ParamId::ChannelGain, 10)
        .set(c, ParamId::AmpEnvAttack, 5)
        .set(c, ParamId::AmpEnvRelease, 20);
    for (int v = 0; v < 1 + c % 4; ++v) {
      song.note(c, static_cast<uint8_t>(30 + 2 * c + 7 * v), 5 * c + 11 * v,
                120 + 37 * (c % 5) + 9 * v);
    }
    song.note(c, static_cast<uint8_t>(50 + c), 400 + 3 * c, 520);
  }
  auto one = loaded(song);
  auto two = loaded(song);
  two->setRenderThreads(2);
  for (int block = 0; block < 700; ++block) {
    const float* a = one->renderBlock();
    const float* b = two->renderBlock();
    ASSERT_EQ(std::memcmp(a, b, 128 * sizeof(float)), 0) << "block " << block;
  }
  EXPECT_EQ(one->noiseState(), two->noiseState());
}

// The threads of this process, as the kernel lists them.
int threadCount() {
  int count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    ++count;
  }
  return count;
}

TEST(RenderThreads, ASecondThreadExistsOnlyWhileTwoAreAskedFor) {
  const int before = threadCount();
  auto synth = std::make_unique<Synth>();
  EXPECT_EQ(synth->renderThreads(), 1);
  EXPECT_EQ(threadCount(), before);
  synth->setRenderThreads(2);
  EXPECT_EQ(synth->renderThreads(), 2);
  EXPECT_EQ(threadCount(), before + 1);
  synth->setRenderThreads(2);  // asked again: still one worker
  EXPECT_EQ(threadCount(), before + 1);
  synth->setRenderThreads(1);
  EXPECT_EQ(threadCount(), before);
}

TEST(RenderBlock, AdvancesTheTickWhetherPlayingOrNot) {
  auto synth = std::make_unique<Synth>();
  const float* first = synth->renderBlock();
  EXPECT_EQ(synth->tick(), 1);
  EXPECT_EQ(synth->renderBlock(), first);
  synth->start();
  EXPECT_EQ(synth->tick(), 0);
  synth->renderBlock();
  EXPECT_EQ(synth->tick(), 1);
}

TEST(RenderBlock, ReverbTailOutlivesItsChannelAndSendZeroIsDry) {
  SongBuilder wet;
  wet.set(0, ParamId::ReverbSend, 127).set(0, ParamId::AmpEnvAttack, 0).note(0, 45, 0, 20);
  auto synth = loaded(wet);
  for (int i = 0; i < 200; ++i) synth->renderBlock();
  synth->setHeardChannels(0);  // the channel feeds neither master nor the bus from here on
  const float* block = synth->renderBlock();
  float energy = 0;
  for (int i = 0; i < 128; ++i) energy += block[i] * block[i];
  EXPECT_GT(energy, 0.0f);

  SongBuilder dry;
  dry.set(0, ParamId::AmpEnvAttack, 0).note(0, 45, 0, 20);
  auto drySynth = loaded(dry);
  for (int i = 0; i < 200; ++i) drySynth->renderBlock();
  // Nothing reaches the reverb: the mix is the channel's block alone.
  const float* dryMaster = drySynth->renderBlock();
  const float* channel = drySynth->channelBlock(0);
  for (int i = 0; i < 128; ++i) EXPECT_EQ(dryMaster[i], channel[i]) << i;
}

}  // namespace
}  // namespace tickwave
