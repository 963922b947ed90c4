// The engine's song: loading it and its instruments, starting it, and where it stands.
#include "fast/synth.h"
#include "song/song_image_reader.h"

namespace tickwave {

void Synth::loadSong(SongReader& reader) {
  readSongImage(reader, params, *song);
  for (int c = 0; c < channelCount; ++c) applyAllParams(c);
}

void Synth::startSong(const uint8_t* image) {
  SongReader reader{image};
  loadSong(reader);
  start();
}

void Synth::start() {
  song->start();
}

void Synth::stop() {
  song->stop();
}

bool Synth::playing() const {
  return song->playing.load(std::memory_order_relaxed);
}

int64_t Synth::tick() const {
  return song->currentTick;
}

void Synth::loadInstrument(int channel, const InstrumentParams& block) {
  params[channel] = block;
  applyAllParams(channel);
}

}  // namespace tickwave
