// The C interface of tickwave/tickwave.h over the engine: load, render as the tools do, seek and
// loop from saved engine states.
#include "tickwave/tickwave.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "assets.h"
#include "audio/float_sample.h"
#include "audio/sample_converter.h"
#include "capi/seek_points.h"
#include "capi/song_length.h"
#include "fast/engine_state.h"
#include "fast/synth.h"
#include "playback/block_cursor.h"
#include "song/song_reader.h"

using tickwave::BlockCursor;
using tickwave::blockFrames;
using tickwave::EngineState;
using tickwave::SeekPoints;
using tickwave::Synth;

static_assert(TICKWAVE_BLOCK_FRAMES == blockFrames);
static_assert(TICKWAVE_SEEK_STEP_FRAMES == tickwave::seekStepTicks * blockFrames);

// A loaded song, the engine playing it and the cursor handing out its blocks. Without a song there
// is no engine and the output is silence.
struct tickwave_engine {
  std::vector<uint8_t> image;
  std::unique_ptr<Synth> synth;
  SeekPoints seekPoints;
  std::optional<EngineState> loopStart;  // the state before the block holding the loop's start
  tickwave::EngineBlock block{};  // the block handed out, a copy: a loop's set-up renders apart
  BlockCursor cursor;
  tickwave::NoteListener listener;
  std::atomic<tickwave::ChannelMask> heard{tickwave::allChannels};
  int64_t length = 0;
  std::string error;

  // The cursor's source of blocks.
  const float* next() {
    synth->setHeardChannels(heard.load(std::memory_order_relaxed));
    const float* rendered = synth->renderBlock();
    std::copy(rendered, rendered + block.size(), block.begin());
    return block.data();
  }
  void restartLoop() { synth->restoreState(*loopStart); }
};

namespace {

// Where a render of the whole song ends: its last event, then the tail `tickwave render` writes.
int64_t songEnd(const tickwave_engine& engine) {
  return engine.length + TICKWAVE_TAIL_FRAMES;
}

template <typename Sample, Sample (*convert)(float)>
size_t render(tickwave_engine* engine, Sample* lr, size_t frames) {
  if (!lr) return 0;
  size_t done = 0;
  if (engine && engine->synth) {
    Sample* out = lr;
    done = static_cast<size_t>(engine->cursor.play(static_cast<int64_t>(frames), *engine,
                                                   [&out](const float* samples, int32_t count) {
                                                     for (int32_t i = 0; i < 2 * count; ++i)
                                                       *out++ = convert(samples[i]);
                                                   }));
  }
  std::fill(lr + 2 * done, lr + 2 * frames, Sample{0});
  return done;
}

}  // namespace

extern "C" {

int tickwave_version(void) {
  return TICKWAVE_VERSION;
}

tickwave_engine* tickwave_create(void) {
  return new (std::nothrow) tickwave_engine;
}

void tickwave_destroy(tickwave_engine* engine) {
  delete engine;
}

int tickwave_load(tickwave_engine* engine, const void* image, size_t bytes) {
  if (!engine) return TICKWAVE_NO_ENGINE;
  try {
    const auto* data = static_cast<const uint8_t*>(image);
    const std::string problem =
        data ? tickwave::checkSongImage(data, bytes) : std::string("no song image");
    if (!problem.empty()) {
      engine->error = "not a song image: " + problem;  // as tickwave words it
      return TICKWAVE_BAD_IMAGE;
    }
    std::vector<uint8_t> copy(data, data + bytes);
    auto synth = std::make_unique<Synth>();
    synth->startSong(copy.data());
    const int64_t length = tickwave::songLength(synth->sequencer());
    SeekPoints points = tickwave::saveSeekPoints(*synth, length + TICKWAVE_TAIL_FRAMES);
    synth->setNoteListener(engine->listener);
    engine->image = std::move(copy);
    engine->synth = std::move(synth);
    engine->seekPoints = std::move(points);
    engine->loopStart.reset();
    engine->length = length;
    engine->cursor = BlockCursor{};
    engine->cursor.setEnd(songEnd(*engine));
    engine->error.clear();
    return TICKWAVE_OK;
  } catch (const std::bad_alloc&) {
    engine->error = "out of memory";
    return TICKWAVE_NO_MEMORY;
  }
}

const char* tickwave_error(const tickwave_engine* engine) {
  return engine ? engine->error.c_str() : "no engine";
}

size_t tickwave_render_s16(tickwave_engine* engine, int16_t* lr, size_t frames) {
  return render<int16_t, tickwave::convertSample>(engine, lr, frames);
}

size_t tickwave_render_f32(tickwave_engine* engine, float* lr, size_t frames) {
  return render<float, tickwave::floatSample>(engine, lr, frames);
}

int tickwave_ended(const tickwave_engine* engine) {
  return !engine || !engine->synth || engine->cursor.ended();
}

void tickwave_set_note_listener(tickwave_engine* engine,
                                void (*notify)(void* user, int is_on, int track, int note),
                                void* user) {
  if (!engine) return;
  engine->listener = tickwave::NoteListener{notify, notify ? user : nullptr};
  if (engine->synth) engine->synth->setNoteListener(engine->listener);
}

void tickwave_set_heard_tracks(tickwave_engine* engine, uint16_t mask) {
  if (engine) engine->heard.store(mask, std::memory_order_relaxed);
}

int64_t tickwave_length(const tickwave_engine* engine) {
  return engine ? engine->length : 0;
}

int64_t tickwave_position(const tickwave_engine* engine) {
  return engine ? engine->cursor.position() : 0;
}

int tickwave_seek(tickwave_engine* engine, int64_t frame) {
  if (!engine) return TICKWAVE_NO_ENGINE;
  frame = std::max<int64_t>(0, frame);
  if (engine->synth && frame < songEnd(*engine)) {
    engine->synth->setNoteListener(tickwave::NoteListener{});
    tickwave::goToTick(*engine->synth, engine->seekPoints, frame / blockFrames);
    engine->synth->setNoteListener(engine->listener);
  }
  engine->cursor.placeAt(frame);
  return TICKWAVE_OK;
}

int tickwave_set_loop(tickwave_engine* engine, int64_t from, int64_t to) {
  if (!engine) return TICKWAVE_NO_ENGINE;
  if (to == TICKWAVE_SONG_END) to = engine->length + blockFrames;
  if (!engine->synth || from < 0 || to <= from) return TICKWAVE_BAD_LOOP;
  Synth& synth = *engine->synth;
  // The engine goes to the loop's start, unheard and unseen, and back to where it stood.
  std::optional<EngineState> now;
  try {
    now = synth.saveState();
    synth.setNoteListener(tickwave::NoteListener{});
    tickwave::goToTick(synth, engine->seekPoints, from / blockFrames);
    engine->loopStart = synth.saveState();
  } catch (const std::bad_alloc&) {
    engine->error = "out of memory";
  }
  if (now) synth.restoreState(*now);
  synth.setNoteListener(engine->listener);
  if (!now || !engine->error.empty()) return TICKWAVE_NO_MEMORY;
  engine->cursor.setEnd(to);
  engine->cursor.setLoop(from);
  return TICKWAVE_OK;
}

void tickwave_clear_loop(tickwave_engine* engine) {
  if (!engine || !engine->synth) return;
  engine->cursor.clearLoop();
  engine->cursor.setEnd(songEnd(*engine));
}

const void* tickwave_builtin_song(size_t* bytes) {
  if (bytes) *bytes = tickwave::builtinSong_size;
  return tickwave::builtinSong;
}

}  // extern "C"
