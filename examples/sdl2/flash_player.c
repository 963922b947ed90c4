/* The smallest tickwave player: a song through SDL2's sound callback, and a window that flashes
 * white at every note the song starts, dimming to black within a fifth of a second.
 *
 * Usage: flash_player [SONG.bin] [SECONDS]
 *   SONG.bin: a song image (tickwave compile); the library's built-in song when omitted or "-".
 *   SECONDS: ends after that long; otherwise the song's end, Escape, Enter or closing the window
 *   ends it.
 * Keys, as a game drives its music: L loops the whole song (or stops looping), Left and Right
 * seek 5 s back and on (in the sound callback), 1 to 9 and 0 mute or unmute tracks 0 to 9 (from
 * this thread, while the callback renders).
 *
 * Sync: the engine tells the note listener of a note when it renders the block that starts it,
 * on the sound thread, ahead of the device, which still holds what was rendered before. So the
 * flash is timed by frames: the listener turns the song frame at which the note starts into the
 * device frame at which it will play, and the window compares that with the frame the device
 * plays now (frames handed to the device minus the callback's worth it still holds). */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <tickwave/tickwave.h>

enum { callbackFrames = 1024, flashMs = 200, seekSeconds = 5 };

typedef struct Player {
  tickwave_engine* engine;
  SDL_atomic_t lastNoteFrame; /* device frame of the latest note-on; -1 before the first */
  SDL_atomic_t framesHanded;  /* frames given to the device */
  SDL_atomic_t seekBy;        /* seconds the callback is to seek by; 0: none */
  SDL_atomic_t ended;         /* the song has ended */
  int looping;                /* read by the callback; changed under the device's lock */
  int64_t loopEnd;            /* the song's own end, where the loop goes back to frame 0 */
  int pieceOffset;            /* device frame less song frame, in the piece being rendered */
} Player;

static void onNote(void* user, int is_on, int track, int note) {
  Player* player = user;
  (void)track;
  (void)note;
  /* While the listener runs, the position is the song frame at which the note starts. */
  if (is_on)
    SDL_AtomicSet(&player->lastNoteFrame,
                  (int)tickwave_position(player->engine) + player->pieceOffset);
}

static void fillSound(void* user, Uint8* stream, int bytes) {
  Player* player = user;
  int16_t* lr = (int16_t*)stream;
  size_t frames = (size_t)bytes / (2 * sizeof(int16_t));
  int seekBy = SDL_AtomicSet(&player->seekBy, 0);
  if (seekBy) /* safe here: from states saved at load, in a bounded time, allocating nothing */
    tickwave_seek(player->engine,
                  tickwave_position(player->engine) + (int64_t)seekBy * TICKWAVE_SAMPLE_RATE);
  int handed = SDL_AtomicGet(&player->framesHanded);
  /* In pieces that end at the loop's end, so that each piece's song frames run on from its
   * first and the listener can place its notes on the device's frames. */
  for (size_t done = 0; done < frames;) {
    int64_t at = tickwave_position(player->engine);
    size_t n = frames - done;
    if (player->looping && at >= player->loopEnd) at = 0; /* the loop goes back first */
    if (player->looping && (int64_t)n > player->loopEnd - at) n = (size_t)(player->loopEnd - at);
    player->pieceOffset = handed + (int)done - (int)at;
    size_t written = tickwave_render_s16(player->engine, lr + 2 * done, n);
    if (written < n) SDL_AtomicSet(&player->ended, 1); /* the rest is silence */
    done += n;
  }
  SDL_AtomicAdd(&player->framesHanded, (int)frames);
}

/* A game's controls over its music. */
static void onKey(Player* player, SDL_AudioDeviceID device, SDL_Keycode key) {
  if (key == SDLK_l) {
    /* tickwave_set_loop saves a state: outside the callback, holding the device's lock. */
    SDL_LockAudioDevice(device);
    player->looping = !player->looping;
    if (player->looping) {
      if (tickwave_set_loop(player->engine, 0, TICKWAVE_SONG_END) != TICKWAVE_OK)
        player->looping = 0;
    } else {
      tickwave_clear_loop(player->engine);
    }
    SDL_UnlockAudioDevice(device);
  }
  if (key == SDLK_LEFT) SDL_AtomicAdd(&player->seekBy, -seekSeconds);
  if (key == SDLK_RIGHT) SDL_AtomicAdd(&player->seekBy, seekSeconds);
  if (key >= SDLK_0 && key <= SDLK_9) {
    static uint16_t heard = 0xFFFF;
    int track = key == SDLK_0 ? 9 : key - SDLK_1;
    heard ^= (uint16_t)(1u << track);
    tickwave_set_heard_tracks(player->engine, heard); /* any thread, any time */
  }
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
  if (tickwave_version() < TICKWAVE_VERSION) {
    fprintf(stderr, "the tickwave library is version %d; this program needs %d\n",
            tickwave_version(), TICKWAVE_VERSION);
    return 1;
  }
  Player player = {0};
  player.engine = tickwave_create();
  SDL_AtomicSet(&player.lastNoteFrame, -1);
  if (!player.engine || tickwave_load(player.engine, song, bytes) != TICKWAVE_OK) {
    fprintf(stderr, "%s: %s\n", songPath ? songPath : "built-in song",
            player.engine ? tickwave_error(player.engine) : "out of memory");
    return 1;
  }
  free(own);
  player.loopEnd = tickwave_length(player.engine) + TICKWAVE_BLOCK_FRAMES;
  tickwave_set_note_listener(player.engine, onNote, &player);

  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
    fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("tickwave", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320, 200, 0);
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
      if (event.type == SDL_KEYDOWN &&
          (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_RETURN))
        running = 0;
      if (event.type == SDL_KEYDOWN) onKey(&player, device, event.key.keysym.sym);
    }
    if (seconds > 0 && SDL_GetTicks() - start >= (Uint32)(seconds * 1000)) running = 0;
    if (SDL_AtomicGet(&player.ended)) running = 0;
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
