/* The smallest tickwave player: a song through SDL2's sound callback, and a window that flashes
 * white at every note the song starts, dimming to black within a fifth of a second.
 *
 * Usage: flash_player [SONG.bin] [SECONDS]
 *   SONG.bin: a song image (tickwave compile); the library's built-in song when omitted or "-".
 *   SECONDS: ends after that long; otherwise Escape, Enter or closing the window ends it.
 *
 * Sync: the engine tells the note listener of a note when it renders the block that starts it,
 * on the sound thread, ahead of the device, which still holds what was rendered before. So the
 * flash is timed by frames: the listener keeps the song frame at which the note starts, and the
 * window compares it with the frame the device plays now (frames handed to the device minus the
 * callback's worth it still holds). */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <tickwave/tickwave.h>

enum { callbackFrames = 1024, flashMs = 200 };

typedef struct Player {
  tickwave_engine* engine;
  SDL_atomic_t lastNoteFrame; /* song frame of the latest note-on; -1 before the first */
  SDL_atomic_t framesHanded;  /* song frames given to the device */
} Player;

static void onNote(void* user, int is_on, int track, int note) {
  Player* player = user;
  (void)track;
  (void)note;
  /* While the listener runs, the position is the frame at which the note starts. */
  if (is_on) SDL_AtomicSet(&player->lastNoteFrame, (int)tickwave_position(player->engine));
}

static void fillSound(void* user, Uint8* stream, int bytes) {
  Player* player = user;
  size_t frames = (size_t)bytes / (2 * sizeof(int16_t));
  tickwave_render_s16(player->engine, (int16_t*)stream, frames);
  SDL_AtomicAdd(&player->framesHanded, (int)frames);
}

static void* readFile(const char* path, size_t* bytes) {
  SDL_RWops* file = SDL_RWFromFile(path, "rb");
  void* data = NULL;
  if (file) {
    *bytes = (size_t)SDL_RWsize(file);
    data = malloc(*bytes + 1);
    if (data && SDL_RWread(file, data, 1, *bytes) != *bytes) {
      free(data);
      data = NULL;
    }
    SDL_RWclose(file);
  }
  return data;
}

int main(int argc, char** argv) {
  const char* songPath = argc > 1 && SDL_strcmp(argv[1], "-") != 0 ? argv[1] : NULL;
  double seconds = argc > 2 ? atof(argv[2]) : 0;
  size_t bytes = 0;
  void* own = songPath ? readFile(songPath, &bytes) : NULL;
  const void* song = songPath ? own : tickwave_builtin_song(&bytes);
  if (!song) {
    fprintf(stderr, "%s: cannot read the file\n", songPath);
    return 1;
  }
  Player player;
  player.engine = tickwave_create();
  SDL_AtomicSet(&player.lastNoteFrame, -1);
  SDL_AtomicSet(&player.framesHanded, 0);
  if (!player.engine || tickwave_load(player.engine, song, bytes) != TICKWAVE_OK) {
    fprintf(stderr, "%s: %s\n", songPath ? songPath : "built-in song",
            player.engine ? tickwave_error(player.engine) : "out of memory");
    return 1;
  }
  free(own);
  tickwave_set_note_listener(player.engine, onNote, &player);

  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
    fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("tickwave", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        320, 200, 0);
  SDL_AudioSpec want = {0}, have;
  want.freq = TICKWAVE_SAMPLE_RATE;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = callbackFrames;
  want.callback = fillSound;
  want.userdata = &player;
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(NULL, 0, &want, &have, 0);
  if (!window || !device) {
    fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return 1;
  }
  SDL_PauseAudioDevice(device, 0);

  Uint32 start = SDL_GetTicks();
  for (int running = 1; running;) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) running = 0;
      if (event.type == SDL_KEYDOWN && (event.key.keysym.sym == SDLK_ESCAPE ||
                                        event.key.keysym.sym == SDLK_RETURN))
        running = 0;
    }
    if (seconds > 0 && SDL_GetTicks() - start >= (Uint32)(seconds * 1000)) running = 0;
    /* The frame heard now: what the device was given, less one callback's worth it still holds. */
    int heard = SDL_AtomicGet(&player.framesHanded) - (int)have.samples;
    int note = SDL_AtomicGet(&player.lastNoteFrame);
    int level = 0;
    if (note >= 0 && heard >= note) {
      int sinceMs = (int)((heard - note) * 1000LL / TICKWAVE_SAMPLE_RATE);
      if (sinceMs < flashMs) level = 255 * (flashMs - sinceMs) / flashMs;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface) {
      SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, level, level, level));
      SDL_UpdateWindowSurface(window);
    }
    SDL_Delay(10);
  }
  SDL_CloseAudioDevice(device);
  SDL_DestroyWindow(window);
  SDL_Quit();
  tickwave_destroy(player.engine);
  return 0;
}
