// The looping buffer every sound layer shares: lock regions, unlock checks, the moving cursor.
#include "platform/shared/looping_buffer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace tickwave {
namespace {

// One call to lock and the regions it should return; askSecond decides whether the second pointer
// and size are passed at all.
struct LockCase {
  uint32_t offset;
  uint32_t bytes;
  bool askSecond;
  uint32_t flags;
  SoundResult result;
  uint32_t firstOffset;
  uint32_t firstBytes;
  uint32_t secondBytes;  // the second region, when any, starts at 0
};

// Every case uses a 1,000-byte buffer with its position at 40. lockFromWriteCursor ignores the
// offset and starts at 40; lockEntireBuffer takes all 1,000 bytes, split 750 + 250 at 250. 999 +
// 1,000 wraps into 1 + 999, and offset 1,000, 0 bytes or 1,001 bytes are refused.
TEST(LoopingBuffer, LockSplitsARangeAtTheEnd) {
  const std::vector<LockCase> cases = {
      {0, 100, true, 0, soundOk, 0, 100, 0},
      {0, 1000, true, 0, soundOk, 0, 1000, 0},
      {900, 100, true, 0, soundOk, 900, 100, 0},
      {900, 101, true, 0, soundOk, 900, 100, 1},
      {999, 1000, true, 0, soundOk, 999, 1, 999},
      {900, 300, false, 0, soundOk, 900, 100, 0},  // first region only: cut at the end
      {250, 10, true, lockFromWriteCursor, soundOk, 40, 10, 0},
      {250, 10, true, lockEntireBuffer, soundOk, 250, 750, 250},
      {1000, 1, true, 0, soundInvalidParam, 0, 0, 0},
      {0, 0, true, 0, soundInvalidParam, 0, 0, 0},
      {0, 1001, true, 0, soundInvalidParam, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " + " << c.bytes);
    LoopingBuffer buffer(1000);
    buffer.setCurrentPosition(40);
    void* first = nullptr;
    uint32_t firstBytes = 0;
    // Nonzero starting values show whether lock really writes a null pointer and 0 when there is
    // no second region.
    void* second = reinterpret_cast<void*>(1);
    uint32_t secondBytes = 77;
    const SoundResult result =
        buffer.lock(c.offset, c.bytes, &first, &firstBytes, c.askSecond ? &second : nullptr,
                    c.askSecond ? &secondBytes : nullptr, c.flags);
    ASSERT_EQ(result, c.result);
    // A refused lock must leave the buffer unlocked.
    if (soundFailed(result)) {
      EXPECT_FALSE(buffer.locked());
      continue;
    }
    const auto* base = buffer.bytes().data();
    EXPECT_EQ(first, base + c.firstOffset);
    EXPECT_EQ(firstBytes, c.firstBytes);
    if (c.askSecond) {
      EXPECT_EQ(second, c.secondBytes ? base : nullptr);
      EXPECT_EQ(secondBytes, c.secondBytes);
    }
    // While locked, a second lock is an invalid call. An unlock with the wrong size is refused but
    // keeps the lock, so the correct unlock that follows still succeeds, and a further unlock is
    // again an invalid call.
    EXPECT_EQ(buffer.lock(0, 1, &first, &firstBytes, nullptr, nullptr, 0), soundInvalidCall)
        << "a second lock before the unlock";
    EXPECT_EQ(buffer.unlock(first, firstBytes + 1, nullptr, 0), soundInvalidParam);
    EXPECT_EQ(buffer.unlock(first, firstBytes, c.askSecond ? second : nullptr,
                            c.askSecond ? secondBytes : 0),
              soundOk);
    EXPECT_EQ(buffer.unlock(first, firstBytes, nullptr, 0), soundInvalidCall);
  }
}

TEST(LoopingBuffer, PlaysInALoopWhatWasWritten) {
  LoopingBuffer buffer(10);
  void* first = nullptr;
  uint32_t firstBytes = 0;
  ASSERT_EQ(buffer.lock(0, 10, &first, &firstBytes, nullptr, nullptr, 0), soundOk);
  std::iota(static_cast<uint8_t*>(first), static_cast<uint8_t*>(first) + 10, uint8_t{1});
  buffer.unlock(first, firstBytes, nullptr, 0);

  std::vector<uint8_t> heard(4, 0xFF);
  buffer.advance(4, heard.data());
  EXPECT_EQ(heard, std::vector<uint8_t>(4, 0)) << "stopped: silence, the cursor stands";
  EXPECT_EQ(buffer.playCursor(), 0u);

  // Twenty-five bytes are two and a half laps of 10, so the cursor ends at 25 mod 10 = 5.
  buffer.play(playLooping);
  heard.assign(25, 0);
  buffer.advance(25, heard.data());
  // clang-format off
  EXPECT_EQ(heard, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                                         1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                                         1, 2, 3, 4, 5}));
  // clang-format on
  EXPECT_EQ(buffer.playCursor(), 5u);
}

// From 5 in an 8-byte buffer, a one-shot play reads 3 bytes, stops, and sets the cursor back to 0.
// Nothing was written, so all 6 bytes are 0.
TEST(LoopingBuffer, PlayedOnceStopsAtTheEnd) {
  LoopingBuffer buffer(8);
  buffer.setCurrentPosition(5);
  buffer.play(0);
  std::vector<uint8_t> heard(6, 0xFF);
  buffer.advance(6, heard.data());
  EXPECT_FALSE(buffer.playing());
  EXPECT_EQ(buffer.playCursor(), 0u);
  EXPECT_EQ(heard, std::vector<uint8_t>(6, 0));  // 3 bytes of the buffer, then silence
}

TEST(BufferDescriptionCheck, AcceptsThePlayersFormatAndRefusesBrokenOnes) {
  // The good format is consistent: 2 channels × 16 bits make a 4-byte frame, and 44,100 × 4 =
  // 176,400 bytes a second. A 44,100-byte buffer holds 11,025 whole frames.
  WaveFormat pcm{waveFormatPcm, 2, 44'100, 176'400, 4, 16};
  const BufferDescription good{sizeof(BufferDescription), bufferCapsGetCurrentPosition2, 44'100, 0,
                               &pcm};
  EXPECT_EQ(checkBufferDescription(good), soundOk);

  struct Case {
    const char* name;
    BufferDescription description;
    WaveFormat format;
    SoundResult result;
  };
  // Faults in the description give soundInvalidParam, and faults in the wave format give
  // soundBadFormat. 44,102 bytes is no whole number of 4-byte frames, and a 2-byte frame with
  // 88,200 bytes a second does not fit 2 channels of 16 bits.
  const std::vector<Case> cases = {
      {"size of another form",
       {20 + 24 - sizeof(BufferDescription), 0, 44'100, 0, nullptr},
       pcm,
       soundInvalidParam},
      {"reserved set", {sizeof(BufferDescription), 0, 44'100, 1, nullptr}, pcm, soundInvalidParam},
      {"no whole frames",
       {sizeof(BufferDescription), 0, 44'102, 0, nullptr},
       pcm,
       soundInvalidParam},
      {"too small", {sizeof(BufferDescription), 0, 0, 0, nullptr}, pcm, soundInvalidParam},
      {"not PCM",
       {sizeof(BufferDescription), 0, 44'100, 0, nullptr},
       {3, 2, 44'100, 176'400, 4, 16},
       soundBadFormat},
      {"byte rate off",
       {sizeof(BufferDescription), 0, 44'100, 0, nullptr},
       {waveFormatPcm, 2, 44'100, 176'000, 4, 16},
       soundBadFormat},
      {"frame size off",
       {sizeof(BufferDescription), 0, 44'100, 0, nullptr},
       {waveFormatPcm, 2, 44'100, 88'200, 2, 16},
       soundBadFormat},
  };
  // Each case is taken by copy, so the description can point at that copy's own format; the table
  // entries hold a null pointer there.
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    c.description.format = &c.format;
    EXPECT_EQ(checkBufferDescription(c.description), c.result);
  }
  BufferDescription noFormat = good;
  noFormat.format = nullptr;
  EXPECT_EQ(checkBufferDescription(noFormat), soundInvalidParam);
}

}  // namespace
}  // namespace tickwave
