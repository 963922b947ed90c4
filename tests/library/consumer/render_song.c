/* A program of someone else's, built against the installed tickwave: renders a song to raw 16-bit
 * stereo samples in calls of 441 frames (a hundredth of a second, not a whole number of blocks).
 * Usage: render_song SONG.bin|-|+ FRAMES OUT.raw
 *   "-": the song built into the library; "+": the song of `tickwave export -o SONG_HEADER
 *   --name exported_song`, compiled in with -DSONG_HEADER='"song.h"' */
#include <stdio.h>
#include <stdlib.h>
#include <tickwave/tickwave.h>

#ifdef SONG_HEADER
#include SONG_HEADER
#endif

static void* readFile(const char* path, size_t* bytes) {
  FILE* file = fopen(path, "rb");
  if (!file) return NULL;
  size_t capacity = 1 << 16, size = 0;
  unsigned char* data = malloc(capacity);
  size_t got;
  while (data && (got = fread(data + size, 1, capacity - size, file)) > 0) {
    size += got;
    if (size == capacity) data = realloc(data, capacity *= 2);
  }
  fclose(file);
  *bytes = size;
  return data;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: render_song SONG.bin|- FRAMES OUT.raw\n");
    return 2;
  }
  size_t bytes = 0;
  const int builtin = argv[1][0] == '-' && argv[1][1] == 0;
  const int compiledIn = argv[1][0] == '+' && argv[1][1] == 0;
  void* own = builtin || compiledIn ? NULL : readFile(argv[1], &bytes);
  const void* song = builtin ? tickwave_builtin_song(&bytes) : own;
#ifdef SONG_HEADER
  if (compiledIn) {
    song = exported_song;
    bytes = exported_song_size;
  }
#endif
  if (!song) {
    fprintf(stderr, "%s: cannot read the file\n", argv[1]);
    return 1;
  }
  tickwave_engine* engine = tickwave_create();
  if (!engine || tickwave_load(engine, song, bytes) != TICKWAVE_OK) {
    fprintf(stderr, "%s: %s\n", argv[1], engine ? tickwave_error(engine) : "out of memory");
    return 1;
  }
  free(own);
  FILE* out = fopen(argv[3], "wb");
  if (!out) return 1;
  long frames = atol(argv[2]);
  int16_t lr[2 * 441];
  while (frames > 0) {
    const size_t n = frames < 441 ? (size_t)frames : 441;
    tickwave_render_s16(engine, lr, n);
    fwrite(lr, sizeof lr[0], 2 * n, out);
    frames -= (long)n;
  }
  tickwave_destroy(engine);
  return fclose(out) == 0 ? 0 : 1;
}
