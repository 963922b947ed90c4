// The C interface: its samples are the render command's for any cut of the frames, a bad image is
// refused as the command refuses it, seeking and the note listener.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "assets.h"
#include "audio/float_sample.h"
#include "compose/song_playback.h"
#include "song/song_image_layout.h"
#include "support/started_song.h"
#include "tickwave/tickwave.h"
#include "tools/song_summary.h"

namespace tickwave {
namespace {

using Engine = std::unique_ptr<tickwave_engine, void (*)(tickwave_engine*)>;

// The built-in song's image.
std::vector<uint8_t> builtinImage() {
  // Copies the embedded song bytes into a vector the test owns and can edit or pass to
  // tickwave_load.
  return {builtinSong, builtinSong + builtinSong_size};
}

// tickwave_destroy is the unique_ptr's deleter, so each engine is freed when it goes out of scope.
// EXPECT rather than ASSERT keeps going after a failed load and prints tickwave_error's text.
Engine loadedEngine(const std::vector<uint8_t>& image) {
  Engine engine(tickwave_create(), tickwave_destroy);
  EXPECT_NE(engine, nullptr);
  EXPECT_EQ(tickwave_load(engine.get(), image.data(), image.size()), TICKWAVE_OK)
      << tickwave_error(engine.get());
  return engine;
}

// What `tickwave render` writes: the song through its playback from the first frame, on two
// render threads.
std::vector<int16_t> renderCommandSamples(const std::vector<uint8_t>& image, int64_t frames,
                                          ChannelMask heard = allChannels) {
  // Samples are interleaved stereo, two int16 per frame. The playback uses the default range, the
  // given heard mask and two render threads.
  SongPlayback playback(image, PlaybackRange{}, heard, 2, false);
  std::vector<int16_t> samples(2 * frames);
  playback.fill(samples.data(), static_cast<int32_t>(frames));
  return samples;
}

// What `tickwave render --float` writes.
std::vector<float> floatRenderSamples(const std::vector<uint8_t>& image, int64_t frames) {
  // The float path takes a started Synth on two threads; FloatConverter writes two floats per
  // frame.
  auto synth = testing::startSong(image);
  synth->setRenderThreads(2);
  FloatConverter converter(*synth);
  std::vector<float> samples(2 * frames);
  converter.convertSamples(samples.data(), static_cast<int32_t>(frames));
  return samples;
}

// Calls of so many frames, in turn, until the total is rendered.
struct FramePlan {
  // Names the plan in failure messages.
  const char* name;
  // Frame counts for successive calls, repeated from the start once used up. "across blocks" mixes
  // counts just under and over one and two 64-frame blocks.
  std::vector<size_t> calls;
};

// The plans are built once on first use and returned by reference.
const std::vector<FramePlan>& framePlans() {
  static const std::vector<FramePlan> plans = {
      {"one block", {64}},
      {"one frame", {1}},
      {"a sound card's period", {512}},
      {"across blocks", {63, 65, 1, 127, 129}},
      {"empty calls between", {0, 100, 0, 0, 3}},
      {"large", {44'100}},
      {"odd primes", {7, 997, 13, 4'409}},
  };
  return plans;
}

template <typename Sample, void (*render)(tickwave_engine*, Sample*, size_t)>
std::vector<Sample> renderByPlan(tickwave_engine* engine, const FramePlan& plan, size_t frames) {
  std::vector<Sample> samples(2 * frames);
  for (size_t done = 0, call = 0; done < frames; ++call) {
    // The call sizes cycle through call % size, and the last call is cut to what remains. For "one
    // block" over 1,764,000 frames, 27,562 calls of 64 are followed by one of 32.
    const size_t n = std::min(plan.calls[call % plan.calls.size()], frames - done);
    // Zero-frame calls from "empty calls between" render nothing, yet the position is still
    // checked after them.
    render(engine, samples.data() + 2 * done, n);
    done += n;
    // After each call the position must have moved by exactly the frames rendered.
    EXPECT_EQ(tickwave_position(engine), static_cast<int64_t>(done));
  }
  return samples;
}

// 40 s of the built-in song: its intro and its first full bars.
constexpr size_t songFrames = 40 * 44'100;

TEST(CInterface, SixteenBitSamplesAreTheRenderCommandsForEveryPlan) {
  const std::vector<uint8_t> image = builtinImage();
  const std::vector<int16_t> expected = renderCommandSamples(image, songFrames);
  for (const FramePlan& plan : framePlans()) {
    // Each plan gets a fresh engine, so only the cut of the frames differs from one plan to the
    // next.
    Engine engine = loadedEngine(image);
    EXPECT_EQ((renderByPlan<int16_t, tickwave_render_s16>(engine.get(), plan, songFrames)),
              expected)
        << plan.name;
  }
}

TEST(CInterface, FloatSamplesAreTheFloatRendersForEveryPlan) {
  const std::vector<uint8_t> image = builtinImage();
  const std::vector<float> expected = floatRenderSamples(image, songFrames);
  for (const FramePlan& plan : framePlans()) {
    Engine engine = loadedEngine(image);
    const std::vector<float> samples =
        renderByPlan<float, tickwave_render_f32>(engine.get(), plan, songFrames);
    // Bit for bit, NaN and signed zero included.
    ASSERT_EQ(samples.size(), expected.size());
    // memcmp is used rather than float ==, because == would fail on equal NaNs and pass +0 against
    // -0.
    EXPECT_EQ(std::memcmp(samples.data(), expected.data(), samples.size() * sizeof(float)), 0)
        << plan.name;
  }
}

TEST(CInterface, SixteenBitAndFloatCallsContinueOneStream) {
  const std::vector<uint8_t> image = builtinImage();
  constexpr size_t frames = 20'000;
  const std::vector<int16_t> expected16 = renderCommandSamples(image, frames);
  const std::vector<float> expectedFloat = floatRenderSamples(image, frames);
  Engine engine = loadedEngine(image);
  // The increment adds n and then grows it as 2n+1, capped at 999, before the body cuts it to what
  // remains. Traced: done 0, 1 and 4 take 1, 3 and 7 frames as int16 (done / 7 even). Done 11 and
  // 26 take 15 and 31 as float. Done 57 takes 63 as int16 again.
  for (size_t done = 0, n = 1; done < frames; done += n, n = std::min<size_t>(2 * n + 1, 999)) {
    n = std::min(n, frames - done);
    // The sample format switches every seven frames of position, so both formats start and stop in
    // the middle of blocks.
    if ((done / 7) % 2 == 0) {
      std::vector<int16_t> part(2 * n);
      tickwave_render_s16(engine.get(), part.data(), n);
      ASSERT_TRUE(std::equal(part.begin(), part.end(), expected16.begin() + 2 * done)) << done;
    } else {
      std::vector<float> part(2 * n);
      tickwave_render_f32(engine.get(), part.data(), n);
      ASSERT_EQ(std::memcmp(part.data(), &expectedFloat[2 * done], part.size() * sizeof(float)), 0)
          << done;
    }
  }
}

TEST(CInterface, HeardTracksAreTheRenderCommandsSolo) {
  const std::vector<uint8_t> image = builtinImage();
  constexpr size_t frames = 30 * 44'100;
  // Bits 0, 1 and 5 are set, so tracks 0, 1 and 5 are heard.
  const ChannelMask bassAndDrums = 0b0000'0000'0010'0011;
  Engine engine = loadedEngine(image);
  tickwave_set_heard_tracks(engine.get(), bassAndDrums);
  std::vector<int16_t> samples(2 * frames);
  tickwave_render_s16(engine.get(), samples.data(), frames);
  EXPECT_EQ(samples, renderCommandSamples(image, frames, bassAndDrums));
}

// The buffer starts filled with 7s, so zeros prove the call wrote every sample. With no song
// loaded, the length is 0 and the error text is empty.
TEST(CInterface, WithoutASongItRendersSilence) {
  Engine engine(tickwave_create(), tickwave_destroy);
  std::vector<int16_t> samples(2 * 100, 7);
  tickwave_render_s16(engine.get(), samples.data(), 100);
  EXPECT_EQ(samples, std::vector<int16_t>(2 * 100, 0));
  EXPECT_EQ(tickwave_length(engine.get()), 0);
  EXPECT_STREQ(tickwave_error(engine.get()), "");
}

TEST(CInterface, LengthIsTheLastEventsFrame) {
  const std::vector<uint8_t> image = builtinImage();
  Engine engine = loadedEngine(image);
  const int64_t length = tickwave_length(engine.get());
  // The length carries no tail: it is the frame of the last event.
  EXPECT_EQ(length, summarizeSong(image).framesWithTail(0.0));
  EXPECT_GT(length, 60 * 44'100);
  // `tickwave render` of the whole song writes this many frames.
  EXPECT_EQ(length + TICKWAVE_TAIL_FRAMES, summarizeSong(image).framesWithTail(5.0));
}

// Images that `tickwave` refuses, with the message it prints after the file's name.
struct BadImage {
  const char* name;
  std::vector<uint8_t> image;
  const char* message;
};

std::vector<BadImage> badImages() {
  // A header of zeros sets every event count to zero. Each case below changes one thing.
  std::vector<uint8_t> header(planesOffset, 0);
  std::vector<uint8_t> tooMany = header;
  // The two bytes, low first, make 0xC351, which is 50,001. The message places this count at byte
  // 1004, that is countsOffset + 12 for track 3.
  tooMany[countsOffset + 4 * 3] = 0x51;  // 50,001 note-ons on track 3
  tooMany[countsOffset + 4 * 3 + 1] = 0xC3;
  std::vector<uint8_t> missing = header;
  missing[countsOffset] = 2;  // two note-ons on track 0, one event's bytes present
  // Each event takes 8 bytes, so two need 16. Cutting the image to planesOffset + 8 leaves only
  // one.
  missing.resize(planesOffset + 8);
  std::vector<uint8_t> leftOver = header;
  // All counts are zero, so any byte past the header is left over.
  leftOver.resize(planesOffset + 3);
  return {
      {"cut short", std::vector<uint8_t>(900, 0),
       "not a song image: song image is 900 bytes, cut short in the instrument names section: the "
       "header needs "
       "1184 bytes"},
      {"count above the limit", tooMany,
       "not a song image: event counts: track 3 has 50001 note-on events (count at byte offset "
       "1004), above the "
       "limit of 50000"},
      {"planes cut short", missing,
       "not a song image: event planes: the 2 note-on events of track 0 need 16 bytes at byte "
       "offset 1184, but "
       "only 8 remain"},
      {"bytes left over", leftOver,
       "not a song image: event planes: 3 bytes left over at byte offset 1184, past the last event "
       "plane of track "
       "15"},
  };
}

// 30,001 frames is 468 full blocks plus 49 frames, so the refused load arrives in the middle of a
// block. Position, length and the rest of the output must all go on as if the load had not been
// tried.
TEST(CInterface, BadImagesAreRefusedAndTheSongPlaysOn) {
  const std::vector<uint8_t> image = builtinImage();
  constexpr size_t before = 30'001;
  constexpr size_t after = 50'000;
  const std::vector<int16_t> expected = renderCommandSamples(image, before + after);
  for (const BadImage& bad : badImages()) {
    Engine engine = loadedEngine(image);
    std::vector<int16_t> samples(2 * (before + after));
    tickwave_render_s16(engine.get(), samples.data(), before);
    EXPECT_EQ(tickwave_load(engine.get(), bad.image.data(), bad.image.size()), TICKWAVE_BAD_IMAGE)
        << bad.name;
    EXPECT_STREQ(tickwave_error(engine.get()), bad.message) << bad.name;
    EXPECT_EQ(tickwave_position(engine.get()), static_cast<int64_t>(before)) << bad.name;
    EXPECT_EQ(tickwave_length(engine.get()), summarizeSong(image).framesWithTail(0.0));
    tickwave_render_s16(engine.get(), samples.data() + 2 * before, after);
    EXPECT_EQ(samples, expected) << bad.name;
  }
}

// After 10,000 frames, loading the same image again must reset the position to 0 and give a fresh
// render's samples.
TEST(CInterface, ASongLoadedOverAnotherStartsAfresh) {
  const std::vector<uint8_t> image = builtinImage();
  Engine engine = loadedEngine(image);
  std::vector<int16_t> skipped(2 * 10'000);
  tickwave_render_s16(engine.get(), skipped.data(), 10'000);
  ASSERT_EQ(tickwave_load(engine.get(), image.data(), image.size()), TICKWAVE_OK);
  EXPECT_EQ(tickwave_position(engine.get()), 0);
  std::vector<int16_t> samples(2 * 30'000);
  tickwave_render_s16(engine.get(), samples.data(), 30'000);
  EXPECT_EQ(samples, renderCommandSamples(image, 30'000));
}

TEST(CInterface, SeekGivesTheFullRenderFromThere) {
  const std::vector<uint8_t> image = builtinImage();
  constexpr int64_t total = 30 * 44'100;
  constexpr int64_t heard = 5'000;
  // The reference runs past total by the frames heard after each seek, so the seek to total still
  // has samples to compare.
  const std::vector<int16_t> full = renderCommandSamples(image, total + heard);
  Engine engine = loadedEngine(image);
  // Forward, back, into the block being played, onto and off block starts.
  const int64_t seeks[] = {0, 63, 64, 100'001, 100'002, 100'064, 70'000, 70'000 + 65, total, 1};
  for (const int64_t frame : seeks) {
    ASSERT_EQ(tickwave_seek(engine.get(), frame), TICKWAVE_OK);
    EXPECT_EQ(tickwave_position(engine.get()), frame);
    std::vector<int16_t> samples(2 * heard);
    tickwave_render_s16(engine.get(), samples.data(), heard);
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), full.begin() + 2 * frame)) << frame;
  }
}

struct HeardNote {
  int isOn;
  int track;
  int note;
  int64_t block;  // the engine block rendered when it was heard
  bool operator==(const HeardNote&) const = default;
};

// Exactly one of engine and synth is set, and it decides how logNote reads the block.
struct NoteLog {
  tickwave_engine* engine = nullptr;  // null: the Synth of the direct render
  const Synth* synth = nullptr;
  std::vector<HeardNote> notes;
};

// For the C interface, the block is the position divided by blockFrames. The check that the
// position is a block start shows the listener runs only while a block renders, never in the
// middle of one.
void logNote(void* user, int isOn, int track, int note) {
  auto* log = static_cast<NoteLog*>(user);
  // While a block renders the position is its first frame.
  const int64_t block =
      log->engine ? tickwave_position(log->engine) / blockFrames : log->synth->tick();
  if (log->engine) {
    EXPECT_EQ(tickwave_position(log->engine) % blockFrames, 0);
  }
  log->notes.push_back({isOn, track, note, block});
}

TEST(CInterface, NoteListenerHearsTheEngineDispatchInItsBlock) {
  const std::vector<uint8_t> image = builtinImage();
  // That is 882,000 frames, which gives 13,781 whole blocks of 64.
  constexpr int64_t blocks = 20 * 44'100 / blockFrames;
  NoteLog direct;
  auto synth = testing::startSong(image);
  direct.synth = synth.get();
  synth->setNoteListener(NoteListener{logNote, &direct});
  for (int64_t b = 0; b < blocks; ++b) synth->renderBlock();
  ASSERT_GT(direct.notes.size(), 100u);

  // Calls of 1, 64, 100 and 4,410 frames cut the blocks differently. Each must log the same notes,
  // in the same blocks, as the Synth rendered block by block.
  for (const size_t call : {size_t{1}, size_t{64}, size_t{100}, size_t{4'410}}) {
    Engine engine = loadedEngine(image);
    NoteLog log;
    log.engine = engine.get();
    tickwave_set_note_listener(engine.get(), logNote, &log);
    std::vector<int16_t> samples(2 * call);
    while (tickwave_position(engine.get()) < blocks * blockFrames) {
      // The last call is cut so the engine stops exactly at the final block boundary and does not
      // dispatch the next block's notes.
      const auto n = static_cast<size_t>(std::min<int64_t>(
          static_cast<int64_t>(call), blocks * blockFrames - tickwave_position(engine.get())));
      tickwave_render_s16(engine.get(), samples.data(), n);
    }
    EXPECT_EQ(log.notes, direct.notes) << call;
  }
}

TEST(CInterface, SeekCallsTheListenerOnlyFromTheBlockHoldingTheFrame) {
  const std::vector<uint8_t> image = builtinImage();
  NoteLog direct;
  auto synth = testing::startSong(image);
  direct.synth = synth.get();
  synth->setNoteListener(NoteListener{logNote, &direct});
  constexpr int64_t blocks = 1'500;
  for (int64_t b = 0; b < blocks; ++b) synth->renderBlock();

  // Into the middle of a block with a note of its own.
  const auto noteBlock = std::find_if(direct.notes.begin(), direct.notes.end(), [](const auto& n) {
                           return n.block > 300;
                         })->block;
  Engine engine = loadedEngine(image);
  NoteLog log;
  log.engine = engine.get();
  tickwave_set_note_listener(engine.get(), logNote, &log);
  // The seek lands 10 frames into the note's block. That block's notes must still be heard, but
  // none from the blocks skipped.
  ASSERT_EQ(tickwave_seek(engine.get(), noteBlock * blockFrames + 10), TICKWAVE_OK);
  std::vector<int16_t> samples(2 * blockFrames);
  while (tickwave_position(engine.get()) < blocks * blockFrames)
    tickwave_render_s16(engine.get(), samples.data(), blockFrames);
  std::vector<HeardNote> expected;
  for (const HeardNote& n : direct.notes)
    if (n.block >= noteBlock) expected.push_back({n.isOn, n.track, n.note, 0});
  for (HeardNote& n : log.notes) n.block = 0;
  EXPECT_EQ(log.notes, expected);
}

TEST(CInterface, BuiltinSongIsTheProgramsSong) {
  size_t bytes = 0;
  // The pointer and size returned must match the program's embedded song byte for byte.
  const void* song = tickwave_builtin_song(&bytes);
  ASSERT_EQ(bytes, builtinSong_size);
  EXPECT_EQ(std::memcmp(song, builtinSong, bytes), 0);
}

}  // namespace
}  // namespace tickwave
