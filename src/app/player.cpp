// The player's life on the main thread: start-up, the main loop with its marquee, shutdown.
#include "app/player.h"

#include <array>
#include <cstdio>

#include "app/app_window.h"
#include "app/marquee.h"
#include "assets.h"
#include "audio/sample_converter.h"
#include "audio/sound_setup.h"
#include "platform/virtual_key.h"
#include "song/song_reader.h"
#include "synth/synth.h"

namespace tickwave {

volatile std::sig_atomic_t quitRequested = 0;

namespace {

// Everything start-up makes. Reached from a global so that it stays reachable
// (and is not a leak) while the streaming thread uses it after runPlayer has
// returned.
struct PlayerState {
  SongReader reader;
  Synth* engine = nullptr;
  SampleConverter* converter = nullptr;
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
         quitRequested != 0;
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

int runPlayer(Platform& platform, const uint8_t* songImage) {
  player = new PlayerState;
  player->reader = SongReader{songImage};
  player->engine = new Synth;
  player->engine->setRenderThreads(2);

  createAppWindow(platform.windows);
  loadSong(player->reader, *player->engine);

  player->converter = new SampleConverter(*player->engine);
  player->soundOutput = new SoundOutput(platform.sound, platform.threads);
  setUpSound(*player->soundOutput, *player->converter, appWindow);

  const auto credits = creditsLine();
  Marquee marquee(credits.data());
  std::printf("Playing, press enter to quit\n");

  // Under engineLock, so the streaming thread never renders while the tick and
  // read positions are reset: the song starts at tick 0 on a block boundary.
  CriticalSection& engineLock = *player->soundOutput->engineLock;
  engineLock.enter();
  player->engine->sequencer->start();
  engineLock.leave();

  marquee.lastStepTime = 0;
  // Never sleeps: polls the clock and the message queue without pause.
  while (!quitKeyDown()) {
    marqueeStepIfDue(marquee, platform.windows);
    pumpMessages(platform.windows);
  }

  // playing is atomic: the streaming thread's scan sees the store without a lock.
  player->engine->sequencer->stop();
  destroyAppWindow(platform.windows);
  return 0;
}

}  // namespace tickwave
