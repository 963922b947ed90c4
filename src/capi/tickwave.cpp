// The C interface of tickwave/tickwave.h over the engine: load, render as the tools do, seek.
#include "tickwave/tickwave.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "assets.h"
#include "audio/float_sample.h"
#include "audio/sample_converter.h"
#include "capi/song_length.h"
#include "fast/synth.h"
#include "song/song_reader.h"

using tickwave::blockFrames;
using tickwave::Synth;

// A loaded song, the engine playing it and the block being handed out. Without a song there is
// no engine and the output is silence.
struct tickwave_engine {
  std::vector<uint8_t> image;
  std::unique_ptr<Synth> synth;
  tickwave::NoteListener listener;
  tickwave::ChannelMask heard = tickwave::allChannels;
  int64_t length = 0;
  int64_t position = 0;  // song frames handed out
  const float* block = nullptr;
  int32_t blockIndex = 2 * blockFrames;  // samples of block handed out; all: render the next
  std::string error;
};

namespace {

// A fresh engine at the song's first frame, or null when memory is short.
std::unique_ptr<Synth> startSong(const std::vector<uint8_t>& image, tickwave::ChannelMask heard) {
  std::unique_ptr<Synth> synth(new (std::nothrow) Synth);
  if (!synth) return nullptr;
  synth->startSong(image.data());
  synth->setHeardChannels(heard);
  return synth;
}

// The next engine sample of the song (0 without one), rendering a block when the last is used up.
float nextSample(tickwave_engine& engine) {
  if (!engine.synth) return 0.0f;
  if (engine.blockIndex == 2 * blockFrames) {
    engine.block = engine.synth->renderBlock();
    engine.blockIndex = 0;
  }
  return engine.block[engine.blockIndex++];
}

template <typename Sample, Sample (*convert)(float)>
void render(tickwave_engine& engine, Sample* lr, size_t frames) {
  // The position moves on frame by frame: a note listener called while a block renders reads
  // the block's first frame.
  for (size_t f = 0; f < frames; ++f, ++engine.position) {
    *lr++ = convert(nextSample(engine));
    *lr++ = convert(nextSample(engine));
  }
}

}  // namespace

extern "C" {

tickwave_engine* tickwave_create(void) {
  return new (std::nothrow) tickwave_engine;
}

void tickwave_destroy(tickwave_engine* engine) {
  delete engine;
}

int tickwave_load(tickwave_engine* engine, const void* image, size_t bytes) {
  try {
    const auto* data = static_cast<const uint8_t*>(image);
    const std::string problem =
        data ? tickwave::checkSongImage(data, bytes) : std::string("no song image");
    if (!problem.empty()) {
      engine->error = "not a song image: " + problem;  // as tickwave words it
      return TICKWAVE_BAD_IMAGE;
    }
    std::vector<uint8_t> copy(data, data + bytes);
    std::unique_ptr<Synth> synth = startSong(copy, engine->heard);
    if (!synth) throw std::bad_alloc();
    synth->setNoteListener(engine->listener);
    engine->length = tickwave::songLength(synth->sequencer());
    engine->image = std::move(copy);
    engine->synth = std::move(synth);
    engine->position = 0;
    engine->blockIndex = 2 * blockFrames;
    engine->error.clear();
    return TICKWAVE_OK;
  } catch (const std::bad_alloc&) {
    engine->error = "out of memory";
    return TICKWAVE_NO_MEMORY;
  }
}

const char* tickwave_error(const tickwave_engine* engine) {
  return engine->error.c_str();
}

void tickwave_render_s16(tickwave_engine* engine, int16_t* lr, size_t frames) {
  render<int16_t, tickwave::convertSample>(*engine, lr, frames);
}

void tickwave_render_f32(tickwave_engine* engine, float* lr, size_t frames) {
  render<float, tickwave::floatSample>(*engine, lr, frames);
}

void tickwave_set_note_listener(tickwave_engine* engine,
                                void (*notify)(void* user, int is_on, int track, int note),
                                void* user) {
  engine->listener = tickwave::NoteListener{notify, notify ? user : nullptr};
  if (engine->synth) engine->synth->setNoteListener(engine->listener);
}

void tickwave_set_heard_tracks(tickwave_engine* engine, uint16_t mask) {
  engine->heard = mask;
  if (engine->synth) engine->synth->setHeardChannels(mask);
}

int64_t tickwave_length(const tickwave_engine* engine) {
  return engine->length;
}

int64_t tickwave_position(const tickwave_engine* engine) {
  return engine->position;
}

int tickwave_seek(tickwave_engine* engine, int64_t frame) {
  frame = std::max<int64_t>(0, frame);
  if (!engine->synth) {
    engine->position = frame;
    return TICKWAVE_OK;
  }
  if (frame < engine->position) {
    std::unique_ptr<Synth> synth;
    try {
      synth = startSong(engine->image, engine->heard);
    } catch (const std::bad_alloc&) {
      synth = nullptr;  // no exception leaves the C interface
    }
    if (!synth) {
      engine->error = "out of memory";
      return TICKWAVE_NO_MEMORY;
    }
    engine->synth = std::move(synth);
    engine->position = 0;
    engine->blockIndex = 2 * blockFrames;
  }
  // The engine's tick is the number of blocks it has rendered: those wholly before the frame
  // that it has not rendered yet render unheard, and unseen by the listener.
  Synth& synth = *engine->synth;
  const int64_t frameBlock = frame / blockFrames;
  if (frameBlock >= synth.tick()) {
    synth.setNoteListener(tickwave::NoteListener{});
    while (synth.tick() < frameBlock) synth.renderBlock();
    engine->blockIndex = 2 * blockFrames;
    engine->position = frameBlock * blockFrames;
  }
  synth.setNoteListener(engine->listener);
  // Inside the block: it renders (heard by the listener) and its first frames are passed over.
  while (engine->position < frame) {
    nextSample(*engine);
    nextSample(*engine);
    ++engine->position;
  }
  return TICKWAVE_OK;
}

const void* tickwave_builtin_song(size_t* bytes) {
  if (bytes) *bytes = tickwave::builtinSong_size;
  return tickwave::builtinSong;
}

}  // extern "C"
