// The sound set-up and the streaming thread against the capture device, step by step.
#include "audio/stream_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/player.h"
#include "assets.h"
#include "audio/sample_converter.h"
#include "audio/sound_setup.h"
#include "fast/synth.h"
#include "platform/capture/capture_sound_buffer.h"
#include "platform/capture/capture_sound_system.h"
#include "platform/capture/capture_thread_host.h"
#include "song/song_reader.h"

namespace tickwave {
namespace {

// 50 ms of 16-bit stereo at 44,100 Hz: the play cursor's move between passes.
constexpr uint32_t passBytes = 44'100 * 4 / 20;

std::unique_ptr<Synth> loadedEngine() {
  auto synth = std::make_unique<Synth>();
  SongReader reader{builtinSong};
  synth->loadSong(reader);
  return synth;
}

// The offline render: a fresh engine with the song, started at tick 0.
std::vector<uint8_t> renderBytes(size_t bytes) {
  auto synth = loadedEngine();
  synth->start();
  SampleConverter converter(*synth);
  std::vector<int16_t> samples(bytes / 2);
  converter.convertSamples(samples.data(), static_cast<int32_t>(samples.size() / 2));
  std::vector<uint8_t> out(bytes);
  std::memcpy(out.data(), samples.data(), bytes);
  return out;
}

// The player's sound side on the capture device: engine, converter, output.
struct CaptureRig {
  CaptureRig() { output = std::make_unique<SoundOutput>(sound, threads); }

  CaptureSoundSystem sound;
  std::unique_ptr<Synth> engine = loadedEngine();
  SampleConverter converter{*engine};
  std::unique_ptr<SoundOutput> output;
  // Last, so destroyed first: its thread uses everything above.
  CaptureThreadHost threads{sound};

  // Sets up sound and starts the song as start-up does.
  std::string setUpAndStart(WindowHandle window = nullptr) {
    testing::internal::CaptureStdout();
    setUpSound(*output, converter, window);
    threads.waitUntilWaiting();
    startSong(*output, *engine);
    return testing::internal::GetCapturedStdout();
  }

  std::vector<std::string> callsFrom(size_t first) const {
    const auto& calls = sound.calls();
    return {calls.begin() + static_cast<std::ptrdiff_t>(std::min(first, calls.size())),
            calls.end()};
  }
};

const std::string allSetUpLines =
    "Using Direct Sound\n"
    "  Creating direct sound object: OK\n"
    "  Setting cooperative level DSSCL_PRIORITY: OK\n"
    "  Creating sound buffers: OK\n"
    "  Cleaning buffer\n"
    "\nStart playing: OK\n";

TEST(SoundSetUp, SucceedsWithTheLinesAndDeviceCallsInOrder) {
  CaptureRig rig;
  const std::string text = rig.setUpAndStart();
  EXPECT_EQ(text, allSetUpLines);
  // The early description form as this target lays it out: four 32-bit
  // fields, then the format pointer at its natural alignment.
  const size_t descriptionSize =
      (16 + alignof(void*) - 1) / alignof(void*) * alignof(void*) + sizeof(void*);
  const std::vector<std::string> expected = {
      "createDevice",
      "setCooperativeLevel window=null level=2",
      "createSoundBuffer size=" + std::to_string(descriptionSize) +
          " flags=0x10000 bytes=44100 reserved=0 format=1,2,44100,176400,4,16",
      "setCurrentPosition 0",
      "lock 0 44100 first-only flags=0",
      "unlock @0 44100 @-1 0",
      "play 0 0 1",
      "getCurrentPosition play",
  };
  EXPECT_EQ(rig.sound.calls(), expected);
  ASSERT_NE(rig.output->soundBuffer, nullptr);
  EXPECT_EQ(rig.output->bufferSize, 44'100u);
  EXPECT_TRUE(rig.sound.buffer()->contents().playing());
}

TEST(SoundSetUp, GivesTheWindowToTheCooperativeLevel) {
  CaptureRig rig;
  int someWindow = 0;
  rig.setUpAndStart(reinterpret_cast<WindowHandle>(&someWindow));
  ASSERT_GE(rig.sound.calls().size(), 2u);
  EXPECT_EQ(rig.sound.calls()[1], "setCooperativeLevel window=set level=2");
}

struct SetUpFailure {
  const char* name;
  void (*fault)(CaptureFaults&);
  std::string lines;
  bool threadRuns;
  bool bufferMade;
  // For the failures that end set-up: the device calls made, the last the failed one.
  size_t callCount;
  std::string lastCall;
};

TEST(SoundSetUp, FailuresPrintTheirLinesAndStopOrGoOn) {
  const std::string levelFailed =
      "Using Direct Sound\n"
      "  Creating direct sound object: OK\n"
      "  Setting cooperative level DSSCL_PRIORITY: FAILED\n"
      "  Creating sound buffers: OK\n"
      "  Cleaning buffer\n"
      "\nStart playing: OK\n";
  const std::vector<SetUpFailure> cases = {
      {"device creation", [](CaptureFaults& f) { f.createDevice = soundNoDriver; },
       "Using Direct Sound\n  Creating direct sound object: FAILED\n", false, false, 1,
       "createDevice"},
      {"co-operative level", [](CaptureFaults& f) { f.cooperativeLevel = soundInvalidParam; },
       levelFailed, true, true, 0, ""},
      // A success code other than 0 counts as a failure of this step too.
      {"co-operative level, not 0", [](CaptureFaults& f) { f.cooperativeLevel = 1; }, levelFailed,
       true, true, 0, ""},
      {"buffer creation", [](CaptureFaults& f) { f.createBuffer = soundOutOfMemory; },
       "Using Direct Sound\n"
       "  Creating direct sound object: OK\n"
       "  Setting cooperative level DSSCL_PRIORITY: OK\n"
       "  Creating sound buffers: FAILED\n",
       false, false, 3, "createSoundBuffer"},
      // The clearing is skipped, nothing is printed for it, set-up goes on.
      {"clearing lock", [](CaptureFaults& f) { f.failingLocks = {1}; }, allSetUpLines, true, true,
       0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CaptureRig rig;
    c.fault(rig.sound.faults);
    EXPECT_EQ(rig.setUpAndStart(), c.lines);
    EXPECT_EQ(rig.threads.waitUntilWaiting(), c.threadRuns);
    EXPECT_EQ(rig.output->soundBuffer != nullptr, c.bufferMade);
    EXPECT_NE(rig.output->engineLock, nullptr);
    if (c.callCount > 0) {
      ASSERT_EQ(rig.sound.calls().size(), c.callCount);
      EXPECT_TRUE(rig.sound.calls().back().starts_with(c.lastCall));
    }
  }
}

TEST(SoundSetUp, ClearsTheNewBuffer) {
  // A new buffer holds no silence (the capture device fills it with stale bytes).
  struct Case {
    std::set<int> failingLocks;
    uint8_t heldAfterSetUp;
  };
  for (const Case& c : {Case{{}, 0}, Case{{1}, captureStaleByte}}) {
    SCOPED_TRACE(c.failingLocks.size());
    CaptureRig rig;
    rig.sound.faults.failingLocks = c.failingLocks;
    rig.setUpAndStart();
    const auto& bytes = rig.sound.buffer()->contents().bytes();
    EXPECT_TRUE(
        std::all_of(bytes.begin(), bytes.end(), [&c](uint8_t b) { return b == c.heldAfterSetUp; }));
    // A failed clearing lock is not unlocked.
    const auto& calls = rig.sound.calls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call) { return call.starts_with("unlock"); }),
              c.failingLocks.empty() ? 1 : 0);
  }
}

TEST(StartPlayback, PrintsTheLineForThePlayResult) {
  const std::vector<std::pair<SoundResult, std::string>> cases = {
      {soundOk, "OK\n"},
      {soundInvalidParam, "DSERR_INVALIDPARAM\n"},
      {soundInvalidCall, "DSERR_INVALIDCALL\n"},
      {soundPrioLevelNeeded, "DSERR_PRIOLEVELNEEDED\n"},
      {soundBufferLost, "DSERR_BUFFERLOST\n"},
      // Any other failure, and any other success, reads as OK.
      {soundGenericFailure, "OK\n"},
      {soundNoDriver, "OK\n"},
      {soundOutOfMemory, "OK\n"},
      {1, "OK\n"},
  };
  for (const auto& [result, line] : cases) {
    SCOPED_TRACE(line + std::to_string(result));
    CaptureRig rig;
    rig.sound.faults.play = result;
    const std::string text = rig.setUpAndStart();
    EXPECT_TRUE(text.ends_with("  Cleaning buffer\n\nStart playing: " + line)) << text;
    // The thread goes on whatever the result.
    const int waits = rig.threads.waitsBegun();
    rig.threads.runPasses(2);
    EXPECT_EQ(rig.threads.waitsBegun(), waits + 2);
  }
}

TEST(StreamThread, FirstBufferLengthIsSilenceThenTheOfflineRenderFrameForFrame) {
  CaptureRig rig;
  rig.setUpAndStart();
  constexpr int passes = 60;  // three seconds
  rig.threads.runPasses(passes);

  const std::vector<uint8_t>& heard = rig.sound.buffer()->heard();
  ASSERT_EQ(heard.size(), passes * passBytes);
  // 250 ms: the cleared buffer plays once before anything written comes round.
  EXPECT_TRUE(std::all_of(heard.begin(), heard.begin() + 44'100, [](uint8_t b) { return b == 0; }));
  const std::vector<uint8_t> render = renderBytes(heard.size() - 44'100);
  ASSERT_GT(std::count_if(render.begin(), render.end(), [](uint8_t b) { return b != 0; }), 10'000)
      << "the song should sound from its start";
  const std::vector<uint8_t> afterFirstLap(heard.begin() + 44'100, heard.end());
  for (size_t frame = 0; frame < render.size() / 4; ++frame) {
    ASSERT_EQ(std::memcmp(&afterFirstLap[frame * 4], &render[frame * 4], 4), 0)
        << "first difference at frame " << frame;
  }
}

TEST(StreamThread, EachPassWritesWhatThePlayCursorPassed) {
  CaptureRig rig;
  rig.setUpAndStart();
  const size_t before = rig.sound.calls().size();
  rig.threads.runPasses(6);
  std::vector<std::string> expected;
  uint32_t write = 0;
  for (int pass = 0; pass < 6; ++pass) {
    const uint32_t firstBytes = std::min(passBytes, 44'100 - write);
    expected.push_back("getCurrentPosition play");
    expected.push_back("lock " + std::to_string(write) + " " + std::to_string(passBytes) +
                       " both flags=0");
    expected.push_back("unlock @" + std::to_string(write) + " " + std::to_string(firstBytes) +
                       " @" + (firstBytes < passBytes ? "0" : "-1") + " " +
                       std::to_string(passBytes - firstBytes));
    write = (write + passBytes) % 44'100;
  }
  EXPECT_EQ(rig.callsFrom(before), expected);
  EXPECT_EQ(rig.output->writePosition, write);
  EXPECT_EQ(rig.output->playPosition, write);
}

struct FreeCase {
  uint32_t free;
  bool transfers;
  int32_t blockIndexAfter;  // of the converter, which starts past a block's end
};

TEST(StreamThread, PassesBelow128BytesDoNothing) {
  const std::vector<FreeCase> cases = {
      {0, false, 10'000},   {4, false, 10'000},
      {127, false, 10'000}, {128, true, 64},  // 32 frames: one block rendered, half of it used
      {131, true, 64},                        // free / 4 frames, but all 131 bytes copied
      {132, true, 66},      {256, true, 128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.free);
    CaptureRig rig;
    rig.setUpAndStart();
    const size_t before = rig.sound.calls().size();
    const int64_t tickBefore = rig.engine->tick();
    rig.threads.finishWait(c.free);

    const std::vector<std::string> calls = rig.callsFrom(before);
    EXPECT_EQ(rig.converter.blockIndex(), c.blockIndexAfter);
    EXPECT_EQ(rig.engine->tick(), tickBefore + (c.transfers ? 1 : 0));
    if (c.transfers) {
      ASSERT_EQ(calls.size(), 3u);
      EXPECT_EQ(calls[1], "lock 0 " + std::to_string(c.free) + " both flags=0");
      EXPECT_EQ(calls[2], "unlock @0 " + std::to_string(c.free) + " @-1 0");
      EXPECT_EQ(rig.output->writePosition, c.free);
      // The copied bytes are the converter's first bytes.
      // The converted frames, then (past free / 4 frames) what the staging area
      // held before: zero bytes on the first pass.
      const std::vector<uint8_t> render = renderBytes(c.free / 4 * 4);
      const auto& bytes = rig.sound.buffer()->contents().bytes();
      EXPECT_TRUE(std::equal(render.begin(), render.end(), bytes.begin()));
      EXPECT_TRUE(std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(render.size()),
                              bytes.begin() + c.free, [](uint8_t b) { return b == 0; }));
    } else {
      EXPECT_EQ(calls, std::vector<std::string>{"getCurrentPosition play"});
      EXPECT_EQ(rig.output->writePosition, 0u);
    }
  }
}

TEST(StreamThread, ARangeThatWrapsIsSplitInOrder) {
  CaptureRig rig;
  rig.setUpAndStart();
  rig.threads.finishWait(44'000);
  const size_t before = rig.sound.calls().size();
  rig.threads.finishWait(400);  // the cursor wraps to 300

  EXPECT_EQ(rig.callsFrom(before),
            (std::vector<std::string>{"getCurrentPosition play", "lock 44000 400 both flags=0",
                                      "unlock @44000 100 @0 300"}));
  EXPECT_EQ(rig.output->writePosition, 300u);
  const std::vector<uint8_t> render = renderBytes(44'400);
  const std::vector<uint8_t>& buffer = rig.sound.buffer()->contents().bytes();
  // The first 100 new bytes end the buffer, the other 300 start it.
  EXPECT_TRUE(std::equal(buffer.begin() + 44'000, buffer.end(), render.begin() + 44'000));
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 300, render.begin() + 44'100));
}

struct LostPassCase {
  const char* name;
  int failingLock;  // lock 1 clears the buffer; lock n + 1 is pass n's
  size_t lostFrom;  // bytes into the stream the pass would have written
};

TEST(StreamThread, AFailedLockLosesThatPassAndTheNextGoesOn) {
  const std::vector<LostPassCase> cases = {
      {"in the first lap: the cleared buffer plays", 3, 1 * passBytes},
      {"in a later lap: the lap before plays again", 9, 7 * passBytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CaptureRig rig;
    rig.sound.faults.failingLocks = {c.failingLock};
    rig.setUpAndStart();
    constexpr int passes = 20;
    rig.threads.runPasses(passes);

    const std::vector<uint8_t>& heard = rig.sound.buffer()->heard();
    ASSERT_EQ(heard.size(), passes * passBytes);
    const std::vector<uint8_t> render = renderBytes(heard.size() - 44'100);
    // Stream byte j is heard one lap later, at 44,100 + j.
    for (size_t j = 0; j < render.size(); ++j) {
      const bool lost = j >= c.lostFrom && j < c.lostFrom + passBytes;
      const uint8_t expected = !lost ? render[j] : (j < 44'100 ? 0 : render[j - 44'100]);
      ASSERT_EQ(heard[44'100 + j], expected) << "stream byte " << j << (lost ? " (lost)" : "");
    }
    EXPECT_EQ(rig.output->writePosition, passes * passBytes % 44'100);
  }
}

TEST(StreamThread, ConverterContinuesAHalfUsedBlockAcrossPasses) {
  CaptureRig rig;
  rig.setUpAndStart();
  rig.threads.finishWait(400);  // 100 frames: two blocks, 36 frames of the second used
  EXPECT_EQ(rig.engine->tick(), 2);
  EXPECT_EQ(rig.converter.blockIndex(), 72);
  rig.threads.finishWait(112);  // 28 frames: below 32, skipped
  EXPECT_EQ(rig.converter.blockIndex(), 72);
  rig.threads.finishWait(16);  // now 128 bytes: the second block's last 28 frames, 4 of a third
  EXPECT_EQ(rig.engine->tick(), 3);
  EXPECT_EQ(rig.converter.blockIndex(), 8);
  const std::vector<uint8_t> render = renderBytes(528);
  EXPECT_TRUE(
      std::equal(render.begin(), render.end(), rig.sound.buffer()->contents().bytes().begin()));
}

TEST(StreamThread, HoldsTheEngineLockForTheWholePassAndFreesItBeforeTheWait) {
  CaptureRig rig;
  rig.setUpAndStart();
  // Written by the streaming thread, read by the test between turns.
  std::vector<std::string> pass;
  auto locked = [] { return CaptureThreadHost::callerHoldsALock() ? " (locked)" : " (unlocked)"; };
  rig.sound.onCall = [&](const std::string& call) { pass.push_back(call + locked()); };
  auto fill = rig.output->fillCallback;
  rig.output->fillCallback = [&, fill](int16_t* samples, int32_t frames) {
    pass.push_back("convert " + std::to_string(frames) + locked());
    fill(samples, frames);
  };
  rig.threads.onLock = [&](bool entering, bool) { pass.push_back(entering ? "enter" : "leave"); };
  for (uint32_t write : {0u, passBytes}) {
    SCOPED_TRACE(write);
    pass.clear();
    rig.threads.runPasses(1);
    const std::string at = std::to_string(write);
    EXPECT_EQ(pass, (std::vector<std::string>{
                        "enter",
                        "getCurrentPosition play (locked)",
                        "convert 2205 (locked)",
                        "lock " + at + " 8820 both flags=0 (locked)",
                        "unlock @" + at + " 8820 @-1 0 (locked)",
                        "leave",
                    }));
  }
}

// The main thread restarts the song over and over while the streaming thread
// runs on its own: the engine lock is all that keeps them apart, and
// ThreadSanitizer reports a pass that renders without it.
TEST(StreamThread, RunsAlongsideSongStartsOnAnotherThread) {
  CaptureRig rig;
  rig.setUpAndStart();
  const int passesBefore = rig.threads.waitsBegun();
  rig.threads.runFreely();
  // Until both threads have done their part many times over; the limit only
  // keeps a stuck thread from hanging the test.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int starts = 0;
  while ((starts < 50 || rig.threads.waitsBegunUnordered() < passesBefore + 50) &&
         std::chrono::steady_clock::now() < limit) {
    startSong(*rig.output, *rig.engine);
    ++starts;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  rig.threads.stop();
  EXPECT_GE(rig.threads.waitsBegun(), passesBefore + 50) << "the thread made too few passes";
  EXPECT_GE(starts, 50);
}

TEST(StreamThread, AFailedPositionReadWritesNothingAndTheNextPassCatchesUp) {
  CaptureRig rig;
  // Read 1 is the pass made at set-up; read 3 is the second of the test's passes.
  rig.sound.faults.failingPositionReads = {3};
  rig.setUpAndStart();
  rig.threads.runPasses(1);
  size_t before = rig.sound.calls().size();
  rig.threads.runPasses(1);
  EXPECT_EQ(rig.callsFrom(before), std::vector<std::string>{"getCurrentPosition play"});
  EXPECT_EQ(rig.output->writePosition, passBytes);
  before = rig.sound.calls().size();
  rig.threads.runPasses(1);
  const std::vector<std::string> calls = rig.callsFrom(before);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1], "lock 8820 17640 both flags=0");
  rig.threads.runPasses(10);

  // Written a pass later, still well before the cursor came round: nothing lost.
  const std::vector<uint8_t>& heard = rig.sound.buffer()->heard();
  const std::vector<uint8_t> render = renderBytes(heard.size() - 44'100);
  EXPECT_TRUE(std::equal(render.begin(), render.end(), heard.begin() + 44'100));
}

TEST(StreamThread, APassLateByMoreThanALapLosesTheWholeLap) {
  CaptureRig rig;
  rig.setUpAndStart();
  rig.threads.runPasses(4);  // 35,280 bytes written
  const size_t before = rig.sound.calls().size();
  rig.threads.finishWait(44'100 + 4'400);  // 275 ms: the cursor stands at 39,680
  // Only what lies past the write position modulo the buffer is written.
  EXPECT_EQ(rig.callsFrom(before),
            (std::vector<std::string>{"getCurrentPosition play", "lock 35280 4400 both flags=0",
                                      "unlock @35280 4400 @-1 0"}));
  rig.threads.finishWait(passBytes);  // the cursor at 4,400

  const std::vector<uint8_t> render = renderBytes(48'500);
  // The lost lap was never rendered: the stream goes on where it stood.
  EXPECT_EQ(rig.engine->tick(), (48'500 / 4 + 63) / 64);
  const std::vector<uint8_t>& buffer = rig.sound.buffer()->contents().bytes();
  EXPECT_TRUE(std::equal(buffer.begin() + 35'280, buffer.end(), render.begin() + 35'280));
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 4'400, render.begin() + 44'100));
  // Meanwhile the buffer played what it held again: the start of the song,
  // heard first one lap after it was written, is heard once more.
  const std::vector<uint8_t>& heard = rig.sound.buffer()->heard();
  ASSERT_EQ(heard.size(), 35'280u + 48'500u + passBytes);
  EXPECT_TRUE(std::equal(render.begin(), render.begin() + 35'280, heard.begin() + 44'100));
  EXPECT_TRUE(std::equal(render.begin(), render.begin() + 4'400, heard.begin() + 88'200));
}

}  // namespace
}  // namespace tickwave
