/* tickwave: the sixteen-channel synthesizer as a C library, for a game, a demo or a player.
 *
 * The engine renders 44,100 Hz stereo in blocks of 64 frames; these calls take any number of
 * frames and continue the block across calls, so the samples of a song are the same however the
 * program cuts them up: tickwave_render_s16 gives exactly the samples of `tickwave render`, and
 * tickwave_render_f32 exactly those of `tickwave render --float`.
 *
 *   tickwave_engine* engine = tickwave_create();
 *   size_t bytes;
 *   const void* song = tickwave_builtin_song(&bytes);
 *   if (tickwave_load(engine, song, bytes) != TICKWAVE_OK) { ... tickwave_error ... }
 *   tickwave_set_loop(engine, 0, TICKWAVE_SONG_END);   (optional: music that never ends)
 *   int16_t lr[2 * 512];
 *   size_t written = tickwave_render_s16(engine, lr, 512);  (left, right, left, right ...)
 *   if (written < 512) { ... the song has ended; the rest of lr is silence ... }
 *   tickwave_destroy(engine);
 *
 * Threads: an engine is used by one thread at a time (a program that loads, seeks or sets a loop
 * on another thread than the sound callback's holds the sound device's lock meanwhile, as
 * SDL_LockAudioDevice does), but for tickwave_set_heard_tracks, which any thread may call at any
 * time. In the sound callback: tickwave_render_s16 and _f32, tickwave_seek, tickwave_clear_loop,
 * tickwave_set_heard_tracks and the questions allocate nothing, take no lock, open no file and
 * take a bounded time; tickwave_load and tickwave_set_loop allocate and belong outside it.
 * Every function takes a null engine: it does nothing and says so (TICKWAVE_NO_ENGINE, silence,
 * 0).
 *
 * Versions: TICKWAVE_VERSION is the interface the program was built against, tickwave_version()
 * the library's. A later version only adds: a program built against version 1 runs on version 2
 * unchanged. The shared library's symbols carry the version that brought them (TICKWAVE_1,
 * TICKWAVE_2), and its file name the major version (libtickwave.so.1). */
#ifndef TICKWAVE_TICKWAVE_H
#define TICKWAVE_TICKWAVE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32) && defined(TICKWAVE_SHARED)
#ifdef TICKWAVE_BUILDING
#define TICKWAVE_API __declspec(dllexport)
#else
#define TICKWAVE_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define TICKWAVE_API __attribute__((visibility("default")))
#else
#define TICKWAVE_API
#endif

#define TICKWAVE_VERSION 2
#define TICKWAVE_SAMPLE_RATE 44100 /* frames per second */
#define TICKWAVE_BLOCK_FRAMES 64   /* the engine's block; one tick of the song */
/* `tickwave render` writes the song to its last event and then this much tail: 5 s. */
#define TICKWAVE_TAIL_FRAMES 220500

/* Results. */
#define TICKWAVE_OK 0
#define TICKWAVE_BAD_IMAGE 1 /* the image does not meet the song image format */
#define TICKWAVE_NO_MEMORY 2
#define TICKWAVE_NO_ENGINE 3 /* the engine passed is NULL (version 2) */
#define TICKWAVE_BAD_LOOP 4  /* a loop that does not run forward, or no song (version 2) */

/* tickwave_set_loop's end at the song's own end: the end of the block of its last event, where
 * `tickwave play --loop` loops a song image. */
#define TICKWAVE_SONG_END (-1)

typedef struct tickwave_engine tickwave_engine;

/* A new engine with no song: it renders silence until a song is loaded. Its render runs on the
 * calling thread alone. NULL when memory is short. */
TICKWAVE_API tickwave_engine* tickwave_create(void);
/* Frees the engine; NULL does nothing. */
TICKWAVE_API void tickwave_destroy(tickwave_engine* engine);

/* The library's interface version, TICKWAVE_VERSION as the library was built (version 2). */
TICKWAVE_API int tickwave_version(void);

/* Checks a song image (the bytes of a .bin file, of `tickwave compile`, or of
 * `tickwave export`) and loads it: the engine then stands at the song's first frame, with no
 * loop. The image is copied; the caller may free it. A bad image is refused with
 * TICKWAVE_BAD_IMAGE and the message `tickwave` gives for it (tickwave_error); the engine then
 * plays on as it was. The load renders the whole song once, unheard, saving the engine's state
 * every TICKWAVE_SEEK_STEP_FRAMES, for tickwave_seek: it takes about a 300th of the song's
 * duration and holds about 1.3 MB for each saved state (one every 1.5 s of song). */
TICKWAVE_API int tickwave_load(tickwave_engine* engine, const void* image, size_t bytes);
/* The last error, one line without a line end; "" when there was none, "no engine" for a null
 * engine. Valid until the next call on the engine. */
TICKWAVE_API const char* tickwave_error(const tickwave_engine* engine);

/* Writes frames stereo frames, left then right: the engine output x 10,000,000, truncated toward
 * zero and held to the 16-bit range, the samples of `tickwave render`. Returns the frames of the
 * song written: all of them, or fewer when the song ends within the call (at its last event plus
 * TICKWAVE_TAIL_FRAMES, where `tickwave render` ends it), the rest of lr then being silence; 0
 * once it has ended (tickwave_ended), without a song, or for a null engine or lr. A loop never
 * ends. */
TICKWAVE_API size_t tickwave_render_s16(tickwave_engine* engine, int16_t* lr, size_t frames);
/* Writes frames stereo frames, left then right: the engine output x 10,000,000 / 32,768, rounded
 * to single precision, the samples of `tickwave render --float` (1.0 is the 16-bit full scale).
 * The two calls continue the same stream and may be mixed. Returns as tickwave_render_s16. */
TICKWAVE_API size_t tickwave_render_f32(tickwave_engine* engine, float* lr, size_t frames);
/* 1 when the song has ended (or there is none): a render writes silence and returns 0, until a
 * seek or a loop takes the engine back into the song. (Version 2) */
TICKWAVE_API int tickwave_ended(const tickwave_engine* engine);

/* Called for every note on (is_on 1) and note off (is_on 0) of the song, track 0 to 15, note 0 to
 * 255, on the thread that renders, when the engine renders the block (64 frames) in which the note
 * starts or ends. During the call tickwave_position gives the song frame at which the note starts
 * (the block's first frame), to time a picture with the sound; the listener calls nothing else of
 * the engine. NULL notify removes the listener. */
TICKWAVE_API void tickwave_set_note_listener(tickwave_engine* engine,
                                             void (*notify)(void* user, int is_on, int track,
                                                            int note),
                                             void* user);

/* Bit t set: track t is heard (all by default). A track left out still runs as in the full mix
 * but adds nothing to it, its reverb included: `tickwave render --solo/--mute`. Any thread may
 * call it while another renders: it takes effect at the next block of 64 frames rendered. */
TICKWAVE_API void tickwave_set_heard_tracks(tickwave_engine* engine, uint16_t mask);

/* Frames from the song's first frame to its last event (0 for no song or no events). A render of
 * the whole song with its echoes dying away lasts this plus TICKWAVE_TAIL_FRAMES. */
TICKWAVE_API int64_t tickwave_length(const tickwave_engine* engine);
/* The song frame the next sample rendered belongs to. */
TICKWAVE_API int64_t tickwave_position(const tickwave_engine* engine);
/* Song frames between the states tickwave_load saves: 1,024 blocks, about 1.5 s. */
#define TICKWAVE_SEEK_STEP_FRAMES 65536
/* Goes to a song frame (0 or later): the engine takes the state saved at load nearest before the
 * frame and renders on unheard from it, at most TICKWAVE_SEEK_STEP_FRAMES (a few milliseconds),
 * so what follows is exactly the full render's from there. Allocates nothing: safe in the sound
 * callback. The note listener is called only from the block holding the frame on, when it
 * renders. A frame at or past the song's end leaves the song ended. Returns TICKWAVE_OK, or
 * TICKWAVE_NO_ENGINE. */
TICKWAVE_API int tickwave_seek(tickwave_engine* engine, int64_t frame);

/* Plays the song from frame from up to frame to (exclusive), then from from again, for ever, each
 * lap exactly the samples of the full render between the two: to may be TICKWAVE_SONG_END. The
 * position does not move: a render that reaches to (or stands past it) goes on at from. Saves
 * the engine's state at from, so it allocates and belongs outside the sound callback; the jump
 * back at to restores that state and is safe in it. Returns TICKWAVE_OK, TICKWAVE_BAD_LOOP
 * (0 <= from < to does not hold, or no song is loaded), TICKWAVE_NO_MEMORY or
 * TICKWAVE_NO_ENGINE; the loop is then as it was. (Version 2) */
TICKWAVE_API int tickwave_set_loop(tickwave_engine* engine, int64_t from, int64_t to);
/* No loop: the song plays on to its end. (Version 2) */
TICKWAVE_API void tickwave_clear_loop(tickwave_engine* engine);

/* The song built into the library, as an image, and its size in bytes. */
TICKWAVE_API const void* tickwave_builtin_song(size_t* bytes);

#ifdef __cplusplus
}
#endif

#endif
