/* tickwave: the sixteen-channel synthesizer as a C library, for a program that plays a song.
 *
 * The engine renders 44,100 Hz stereo in blocks of 64 frames; these calls take any number of
 * frames and continue the block across calls, so the samples of a song are the same however the
 * program cuts them up: tickwave_render_s16 gives exactly the samples of `tickwave render`, and
 * tickwave_render_f32 exactly those of `tickwave render --float`.
 *
 *   tickwave_engine* engine = tickwave_create();
 *   size_t bytes;
 *   const void* song = tickwave_builtin_song(&bytes);
 *   if (!engine || tickwave_load(engine, song, bytes) != TICKWAVE_OK) { ... tickwave_error ... }
 *   int16_t lr[2 * 512];
 *   tickwave_render_s16(engine, lr, 512);    (left, right, left, right ...)
 *   tickwave_destroy(engine);
 *
 * An engine is used by one thread at a time. Rendering allocates nothing, takes no lock and opens
 * no file, so it may run in a sound callback; tickwave_load and tickwave_seek allocate and may
 * take some time, and belong outside it. Version 1 of the interface: later versions only add. */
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

#define TICKWAVE_VERSION 1
#define TICKWAVE_SAMPLE_RATE 44100 /* frames per second */
#define TICKWAVE_BLOCK_FRAMES 64   /* the engine's block; one tick of the song */
/* `tickwave render` writes the song to its last event and then this much tail: 5 s. */
#define TICKWAVE_TAIL_FRAMES 220500

/* tickwave_load's results. */
#define TICKWAVE_OK 0
#define TICKWAVE_BAD_IMAGE 1 /* the image does not meet the song image format */
#define TICKWAVE_NO_MEMORY 2

typedef struct tickwave_engine tickwave_engine;

/* A new engine with no song: it renders silence until a song is loaded. Its render runs on the
 * calling thread alone. NULL when memory is short. */
TICKWAVE_API tickwave_engine* tickwave_create(void);
/* Frees the engine; NULL does nothing. */
TICKWAVE_API void tickwave_destroy(tickwave_engine* engine);

/* Checks a song image (the bytes of a .bin file, of `tickwave compile`, or of
 * `tickwave export`) and loads it: the engine then stands at the song's first frame. The image is
 * copied; the caller may free it. A bad image is refused with TICKWAVE_BAD_IMAGE and the message
 * `tickwave` gives for it (tickwave_error); the engine then plays on as it was. */
TICKWAVE_API int tickwave_load(tickwave_engine* engine, const void* image, size_t bytes);
/* The last error, one line without a line end; "" when there was none. Valid until the next call
 * on the engine. */
TICKWAVE_API const char* tickwave_error(const tickwave_engine* engine);

/* Writes frames stereo frames, left then right: the engine output x 10,000,000, truncated toward
 * zero and held to the 16-bit range, the samples of `tickwave render`. */
TICKWAVE_API void tickwave_render_s16(tickwave_engine* engine, int16_t* lr, size_t frames);
/* Writes frames stereo frames, left then right: the engine output x 10,000,000 / 32,768, rounded
 * to single precision, the samples of `tickwave render --float` (1.0 is the 16-bit full scale).
 * The two calls continue the same stream and may be mixed. */
TICKWAVE_API void tickwave_render_f32(tickwave_engine* engine, float* lr, size_t frames);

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
 * but adds nothing to it, its reverb included: `tickwave render --solo/--mute`. */
TICKWAVE_API void tickwave_set_heard_tracks(tickwave_engine* engine, uint16_t mask);

/* Frames from the song's first frame to its last event (0 for no song or no events). A render of
 * the whole song with its echoes dying away lasts this plus TICKWAVE_TAIL_FRAMES. */
TICKWAVE_API int64_t tickwave_length(const tickwave_engine* engine);
/* The song frame the next sample rendered belongs to. */
TICKWAVE_API int64_t tickwave_position(const tickwave_engine* engine);
/* Goes to a song frame (0 or later): the engine renders unheard from the song's start (or on from
 * the position, when the frame lies ahead), so what follows is exactly the full render's from
 * there. The note listener is called only for the block holding the frame, if it starts inside
 * one, not for the blocks wholly before it. Takes time in proportion to the
 * frames rendered (the engine renders a few hundred times real time). Returns TICKWAVE_OK or
 * TICKWAVE_NO_MEMORY (the engine is then as it was). */
TICKWAVE_API int tickwave_seek(tickwave_engine* engine, int64_t frame);

/* The song built into the library, as an image, and its size in bytes. */
TICKWAVE_API const void* tickwave_builtin_song(size_t* bytes);

#ifdef __cplusplus
}
#endif

#endif
