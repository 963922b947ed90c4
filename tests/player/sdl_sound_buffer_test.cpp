// The SDL sound buffer against its audio callback: a held lock keeps the callback out until the
// unlock, a refused one does not; real threads, so ThreadSanitizer sees the sharing.
#include "platform/sdl/sdl_sound_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

namespace tickwave {
namespace {

constexpr uint32_t bufferBytes = 4'000;

// Stands in for SDL_PauseAudioDevice: the callback thread of each test plays
// the part of SDL's audio thread.
void countStarts(void* starts) {
  ++*static_cast<int*>(starts);
}

TEST(SdlSoundBuffer, TheCallbackWaitsForAHeldLockAndHearsWhatWasWritten) {
  int starts = 0;
  SdlSoundBuffer buffer(bufferBytes, countStarts, &starts);
  ASSERT_EQ(buffer.play(0, 0, playLooping), soundOk);
  EXPECT_EQ(starts, 1);

  void* first = nullptr;
  uint32_t firstBytes = 0;
  ASSERT_EQ(buffer.lock(0, bufferBytes, &first, &firstBytes, nullptr, nullptr, 0), soundOk);
  std::vector<uint8_t> heard(bufferBytes);
  std::thread callback([&] { buffer.render(heard.data(), bufferBytes); });
  // Time for a callback that does not wait for the unlock to read too early;
  // one that waits passes whatever the timing.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::memset(first, 0x5A, firstBytes);
  ASSERT_EQ(buffer.unlock(first, firstBytes, nullptr, 0), soundOk);
  callback.join();
  EXPECT_TRUE(std::all_of(heard.begin(), heard.end(), [](uint8_t b) { return b == 0x5A; }));
  uint32_t cursor = 1;
  buffer.getCurrentPosition(&cursor, nullptr);
  EXPECT_EQ(cursor, 0u) << "one whole lap played";
}

TEST(SdlSoundBuffer, ARefusedLockOrUnlockLeavesTheCallbackFree) {
  int starts = 0;
  SdlSoundBuffer buffer(bufferBytes, countStarts, &starts);
  buffer.play(0, 0, playLooping);
  void* first = nullptr;
  uint32_t firstBytes = 0;
  struct Case {
    const char* name;
    SoundResult (*call)(SdlSoundBuffer&, void**, uint32_t*);
    SoundResult result;
  };
  const std::vector<Case> cases = {
      {"a lock of no bytes",
       [](SdlSoundBuffer& b, void** f, uint32_t* n) {
         return b.lock(0, 0, f, n, nullptr, nullptr, 0);
       },
       soundInvalidParam},
      {"a lock past the end",
       [](SdlSoundBuffer& b, void** f, uint32_t* n) {
         return b.lock(bufferBytes, 4, f, n, nullptr, nullptr, 0);
       },
       soundInvalidParam},
      {"an unlock without a lock",
       [](SdlSoundBuffer& b, void** f, uint32_t* n) { return b.unlock(*f, *n, nullptr, 0); },
       soundInvalidCall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(buffer, &first, &firstBytes), c.result);
    std::vector<uint8_t> heard(64);
    auto callback = std::async(std::launch::async, [&] { buffer.render(heard.data(), 64); });
    // The limit only keeps a held mutex from hanging the test.
    EXPECT_EQ(callback.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  }
}

}  // namespace
}  // namespace tickwave
