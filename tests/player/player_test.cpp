// The player as a whole: start-up order, the song started under the engine lock, the main loop
// with its marquee and quit tests, shutdown order; on SDL's windowless driver, a scripted clock
// and the capture device.
#include "app/player.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/app_window.h"
#include "app/marquee.h"
#include "assets.h"
#include "audio/sample_converter.h"
#include "fast/synth.h"
#include "platform/capture/capture_sound_buffer.h"
#include "platform/capture/capture_sound_system.h"
#include "platform/capture/capture_thread_host.h"
#include "platform/sdl/sdl_window_system.h"
#include "platform/virtual_key.h"
#include "recording_window_system.h"
#include "song/song_reader.h"

namespace tickwave {
namespace {

// What start-up has done to the engine so far.
std::string engineState() {
  if (!engine) return "no engine";
  int events = 0;
  for (const auto& kind : engine->sequencer().eventCount) {
    for (int32_t count : kind) events += count;
  }
  return std::string(events > 0 ? "song loaded" : "no song") +
         (engine->playing() ? ", playing" : ", stopped") + ", tick " +
         std::to_string(engine->tick());
}

// The title a marquee step shows, from the credits built into the program.
std::string titleOfStep(uint32_t step) {
  std::array<unsigned char, creditsShown> credits{};
  std::copy_n(creditsText, std::min<size_t>(creditsShown, creditsText_size), credits.begin());
  Marquee marquee(credits.data());
  marquee.marqueeStep = step - 1;
  marquee.step(0);
  return marquee.titleText.data();
}

// The offline render of the built-in song from tick 0.
std::vector<uint8_t> renderBytes(size_t bytes) {
  auto synth = std::make_unique<Synth>();
  SongReader reader{builtinSong};
  synth->loadSong(reader);
  synth->start();
  SampleConverter converter(*synth);
  std::vector<uint8_t> out(bytes);
  converter.convertSamples(reinterpret_cast<int16_t*>(out.data()), static_cast<int32_t>(bytes / 4));
  return out;
}

class PlayerTest : public testing::Test {
 protected:
  void SetUp() override {
    // SDL's dummy video driver: real SDL windows and event queue, no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    keyState.fill(0);
    appWindow = nullptr;
    appInstance = nullptr;
    quitRequested.store(false);
  }
  void TearDown() override {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    quitRequested.store(false);
  }

  // Presses a key in the player's window, as the keyboard would.
  void pressKey(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.windowID = SDL_GetWindowID(sdl.sdlWindow(appWindow));
    event.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }

  Timeline timeline;
  SdlWindowSystem sdl;
  RecordingWindowSystem windows{sdl, timeline};
  CaptureSoundSystem sound;
  // After the sound system, which its thread uses: destroyed first.
  CaptureThreadHost threads{sound};
  Platform platform{windows, sound, threads};
};

TEST_F(PlayerTest, StartsUpStartsTheSongUnderTheLockAndShutsDownInOrder) {
  std::vector<std::string> engineAt;
  timeline.onLine = [&](const std::string& line) {
    for (const char* watched : {"createWindow", "createDevice", "destroyWindow"}) {
      if (line == watched) engineAt.push_back(line + ": " + engineState());
    }
  };
  sound.onCall = [&](const std::string& call) { timeline.add(call); };
  threads.onLock = [&](bool entering, bool streamThread) {
    timeline.add(entering ? "enter engineLock" : "leave engineLock");
    if (!streamThread) {
      engineAt.push_back(std::string(entering ? "enters" : "leaves") + ": " + engineState());
    }
  };
  // Drain 1 plays a second; drain 2 brings Escape.
  windows.clock = {101, 160, 250, 261, 262};
  windows.onDrain = [&](int drain) {
    if (drain == 1) threads.runPasses(20);
    if (drain == 2) pressKey(SDLK_ESCAPE);
  };

  testing::internal::CaptureStdout();
  const int result = runPlayer(platform, builtinSong);
  const std::string text = testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(windows.ranAway);

  // The engine before the window, the song after it and before sound, the
  // song started while the main thread holds the lock, stopped before the
  // window goes.
  EXPECT_EQ(engineAt, (std::vector<std::string>{
                          "createWindow: no song, stopped, tick 0",
                          "createDevice: song loaded, stopped, tick 0",
                          "enters: song loaded, stopped, tick 0",
                          "leaves: song loaded, playing, tick 0",
                          "destroyWindow: song loaded, stopped, tick 690",
                      }));
  // The marquee steps on the first pass (101 × 100 > 10,000), times its next
  // step from the second clock reading (250 × 100 is more than 100 ms after
  // the first reading, not after the second), tests the quit keys before it
  // steps, and never steps during start-up.
  const std::vector<std::string> mainLines = {
      "registerClass OpenGL",
      "createWindow",
      "setWindowPosition",
      "showWindow",
      "createDevice",
      "setCooperativeLevel window=set level=2",
      "createSoundBuffer size=" + std::to_string(sizeof(BufferDescription)) +
          " flags=0x10000 bytes=44100 reserved=0 format=1,2,44100,176400,4,16",
      "setCurrentPosition 0",
      "lock 0 44100 first-only flags=0",
      "unlock @0 44100 @-1 0",
      "enter engineLock",
      "leave engineLock",
      "tickCount 101",
      "tickCount 160",
      "setWindowText " + titleOfStep(1),
      "pump 0",
      "tickCount 250",
      "pump 1",
      "tickCount 261",
      "tickCount 262",
      "setWindowText " + titleOfStep(2),
      "pump 2",
      "destroyWindow",
      "unregisterClass OpenGL",
  };
  EXPECT_EQ(timeline.linesOf(false), mainLines);
  const std::vector<std::string> streamLines = timeline.linesOf(true);
  ASSERT_GE(streamLines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(streamLines.begin(), streamLines.begin() + 4),
            (std::vector<std::string>{"play 0 0 1", "enter engineLock", "getCurrentPosition play",
                                      "leave engineLock"}));
  EXPECT_TRUE(text.starts_with("Window Created!\nUsing Direct Sound\n")) << text;

  // A cleared lap, then the song from its first tick.
  const std::vector<uint8_t>& heard = sound.buffer()->heard();
  ASSERT_EQ(heard.size(), 20u * 8'820u);
  EXPECT_TRUE(std::all_of(heard.begin(), heard.begin() + 44'100, [](uint8_t b) { return b == 0; }));
  const std::vector<uint8_t> render = renderBytes(heard.size() - 44'100);
  EXPECT_TRUE(std::equal(render.begin(), render.end(), heard.begin() + 44'100));
}

// The streaming thread runs on its own while start-up starts the song: under
// ThreadSanitizer an unlocked start races with the thread's rendering.
TEST_F(PlayerTest, StartsTheSongOnABlockBoundaryWhileTheStreamRunsFreely) {
  threads.runFreely();
  windows.clock = {0};
  windows.onDrain = [&](int drain) {
    // Three seconds of passes after the start, then Escape. The limit only
    // keeps a stuck thread from hanging the test.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (drain == 0 && threads.waitsBegunUnordered() < 60 &&
           std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (drain == 1) pressKey(SDLK_ESCAPE);
  };
  testing::internal::CaptureStdout();
  runPlayer(platform, builtinSong);
  testing::internal::GetCapturedStdout();
  threads.stop();
  EXPECT_FALSE(windows.ranAway);

  // Silence (the cleared lap, then blocks rendered before the start), then the
  // song from tick 0, beginning at a block boundary of the stream.
  const std::vector<uint8_t>& heard = sound.buffer()->heard();
  ASSERT_GT(heard.size(), 44'100u);
  const std::vector<uint8_t> stream(heard.begin() + 44'100, heard.end());
  const auto firstSound =
      std::find_if(stream.begin(), stream.end(), [](uint8_t b) { return b != 0; }) - stream.begin();
  ASSERT_LT(firstSound, static_cast<std::ptrdiff_t>(stream.size())) << "the song never sounded";
  const std::vector<uint8_t> render = renderBytes(stream.size());
  const auto renderFirstSound =
      std::find_if(render.begin(), render.end(), [](uint8_t b) { return b != 0; }) - render.begin();
  const std::ptrdiff_t start = firstSound - renderFirstSound;
  ASSERT_GE(start, 0);
  EXPECT_EQ(start % (64 * 4), 0) << "the song started inside a block";
  EXPECT_TRUE(std::equal(stream.begin() + start, stream.end(), render.begin()));
}

struct LoopCase {
  const char* name;
  std::vector<uint32_t> clock;
  int passes;  // the loop is ended at the start of drain passes - 1
  void (*end)();
  std::vector<std::string> lines;
};

TEST_F(PlayerTest, MainLoopStepsTheMarqueeByTheClockUntilAQuitTest) {
  auto pressEscape = [] { keyState[virtualKey::escape] = 1; };
  auto pressEnter = [] { keyState[virtualKey::enter] = 1; };
  auto interrupt = [] { quitRequested.store(true); };
  const std::string step1 = "setWindowText " + titleOfStep(1);
  const std::string step2 = "setWindowText " + titleOfStep(2);
  const std::vector<LoopCase> cases = {
      {"a product of exactly 10,000: no step on the first pass",
       {100, 101},
       2,
       pressEscape,
       {"tickCount 100", "pump 0", "tickCount 101", "tickCount 101", step1, "pump 1"}},
      {"steps from the second reading, a little over 100 ms apart",
       {50'000, 50'001, 50'101, 50'102, 50'103},
       4,
       pressEnter,
       {"tickCount 50000", "tickCount 50001", step1, "pump 0", "tickCount 50101", "pump 1",
        "tickCount 50102", "tickCount 50103", step2, "pump 2", "tickCount 50103", "pump 3"}},
      {"the product wraps past 2^32: no step until it passes the last again",
       {42'949'672, 42'949'672, 42'949'673, 42'949'773},
       3,
       interrupt,
       {"tickCount 42949672", "tickCount 42949672", step1, "pump 0", "tickCount 42949673", "pump 1",
        "tickCount 42949773", "pump 2"}},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    Timeline lines;
    RecordingWindowSystem loopWindows(sdl, lines);
    loopWindows.clock = c.clock;
    loopWindows.onDrain = [&c](int drain) {
      if (drain == c.passes - 1) c.end();
    };
    keyState.fill(0);
    quitRequested.store(false);
    std::array<unsigned char, creditsShown> credits{};
    std::copy_n(creditsText, std::min<size_t>(creditsShown, creditsText_size), credits.begin());
    Marquee marquee(credits.data());
    runMainLoop(loopWindows, marquee);
    EXPECT_EQ(lines.linesOf(false), c.lines);
  }
}

// Ctrl-C sets the flag on another thread (the console's on Windows); the main
// loop sees it. Under ThreadSanitizer a flag that is not atomic is a race.
TEST_F(PlayerTest, QuitRequestedFromAnotherThreadEndsTheMainLoop) {
  std::array<unsigned char, creditsShown> credits{};
  Marquee marquee(credits.data());
  windows.clock = {0};
  windows.drainLimit = 100'000'000;
  std::thread console([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    quitRequested.store(true);
  });
  runMainLoop(windows, marquee);
  console.join();
  EXPECT_FALSE(windows.ranAway);
}

}  // namespace
}  // namespace tickwave
