// The player's life on the main thread: start-up, the main loop with its marquee, shutdown.
#include "app/player.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "app/app_window.h"
#include "app/marquee.h"
#include "assets.h"
#include "audio/sample_converter.h"
#include "audio/sound_setup.h"
#include "fast/synth.h"
#include "platform/virtual_key.h"
#include "song/song_reader.h"

namespace tickwave {

std::atomic<bool> quitRequested{false};
Synth* engine = nullptr;

namespace {

// Everything else start-up makes. Reached from a global so that it stays
// reachable (and is not a leak) while the streaming thread uses it after
// runPlayer has returned.
struct PlayerState {
  SoundOutput* soundOutput = nullptr;
};
PlayerState* player = nullptr;

// The first 80 bytes of the credits line, padded with 0 bytes (shown as
// spaces) should the text be shorter.
std::array<unsigned char, creditsShown> creditsLine() {
  std::array<unsigned char, creditsShown> line{};
  for (size_t i = 0; i < line.size() && i < creditsText_size; ++i) line[i] = creditsText[i];
  return line;
}

bool quitKeyDown() {
  return keyState[virtualKey::escape] != 0 || keyState[virtualKey::enter] != 0 ||
         quitRequested.load(std::memory_order_relaxed);
}

void marqueeStepIfDue(Marquee& marquee, WindowSystem& windows) {
  const uint32_t now = Marquee::stepTime(windows.tickCount());
  if (!marquee.due(now)) return;
  marquee.step(windows.tickCount());
  windows.setWindowText(appWindow, marquee.titleText.data());
}

}  // namespace

void pumpMessages(WindowSystem& windows) {
  Message message;
  while (windows.peekMessage(message)) {
    windows.translateMessage(message);
    windows.dispatchMessage(message);
  }
}

void startSong(SoundOutput& output, Synth& synth) {
  output.engineLock->enter();
  synth.start();
  output.engineLock->leave();
}

void runMainLoop(WindowSystem& windows, Marquee& marquee, PlayerSource* source) {
  while (!quitKeyDown()) {
    marqueeStepIfDue(marquee, windows);
    pumpMessages(windows);
    if (source && source->poll) source->poll();
  }
}

int runPlayer(Platform& platform, const uint8_t* songImage) {
  engine = new Synth;
  engine->setRenderThreads(2);
  PlayerSource song;
  song.prepare = [songImage] {
    SongReader reader{songImage};
    engine->loadSong(reader);
  };
  // Reached through the sound output's callback while the streaming thread runs.
  song.fill = [converter = new SampleConverter(*engine)](int16_t* samples, int32_t frames) {
    converter->convertSamples(samples, frames);
  };
  song.start = [](SoundOutput& output) { startSong(output, *engine); };
  // playing is atomic: the streaming thread's scan sees the store without a lock.
  song.end = [](SoundOutput&) { engine->stop(); };
  return runPlayer(platform, song);
}

int runPlayer(Platform& platform, PlayerSource& source) {
  player = new PlayerState;
  createAppWindow(platform.windows);
  if (source.prepare) source.prepare();
  player->soundOutput = new SoundOutput(platform.sound, platform.threads);
  setUpSound(*player->soundOutput, source.fill, appWindow);

  const auto credits = creditsLine();
  Marquee marquee(credits.data());
  std::printf("Playing, press enter to quit\n");
  if (source.start) source.start(*player->soundOutput);
  marquee.lastStepTime = 0;
  runMainLoop(platform.windows, marquee, &source);

  if (source.end) {
    source.end(*player->soundOutput);
  } else {
    // Silence from here on: the streaming thread runs until the process ends.
    CriticalSection& engineLock = *player->soundOutput->engineLock;
    engineLock.enter();
    player->soundOutput->fillCallback = [](int16_t* samples, int32_t frames) {
      std::fill(samples, samples + 2 * frames, int16_t{0});
    };
    engineLock.leave();
  }
  destroyAppWindow(platform.windows);
  return 0;
}

}  // namespace tickwave
