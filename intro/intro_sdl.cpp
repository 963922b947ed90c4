// tickwave-intro for Linux: the intro player on SDL2 (linked dynamically), built for size.
//
// The window (400 x 1, its title the credits marquee), the song streamed from SDL's sound
// callback, Escape or Enter (or closing the window) to end.
#include <SDL.h>

#include <cstdio>

#include "app/marquee.h"
#include "assets.h"
#include "intro/intro_song.h"

namespace {

void fillSound(void*, Uint8* stream, int bytes) {
  tickwave::intro::fillSamples(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

}  // namespace

int main() {
  using namespace tickwave;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) std::fputs("No SDL\n", stderr);
  SDL_Window* window =
      SDL_CreateWindow("Loading...", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 400, 1, 0);
  std::fputs("Window Created!\n", stdout);
  intro::loadSong();
  SDL_AudioSpec want{};
  want.freq = 44'100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 2'048;
  want.callback = fillSound;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);

  unsigned char credits[creditsShown] = {};
  for (unsigned long i = 0; i < creditsShown && i < creditsText_size; ++i)
    credits[i] = creditsText[i];
  Marquee marquee(credits);
  std::fputs("Playing, press enter to quit\n", stdout);
  std::fflush(stdout);
  intro::startSong();
  if (device) SDL_PauseAudioDevice(device, 0);

  for (bool running = true; running; SDL_Delay(5)) {
    if (marquee.due(Marquee::stepTime(SDL_GetTicks()))) {
      marquee.step(SDL_GetTicks());
      if (window) SDL_SetWindowTitle(window, marquee.titleText.data());
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) running = false;
      if (event.type == SDL_KEYDOWN &&
          (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_RETURN))
        running = false;
    }
  }
  if (device) SDL_CloseAudioDevice(device);
  SDL_Quit();
  return 0;
}
