// A song heard from any position: a range, a loop, and a song that may be replaced while it plays.
#include "compose/song_playback.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "audio/sample_converter.h"
#include "song/song_image_layout.h"

namespace tickwave {

namespace {

int64_t blockOf(int64_t frame) {
  return frame / blockFrames;
}

bool sameParamBlocks(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  return std::memcmp(a.data() + paramBlocksOffset, b.data() + paramBlocksOffset, paramBlocksSize) ==
         0;
}

}  // namespace

SongPlayback::SongPlayback(std::vector<uint8_t> image, PlaybackRange range, ChannelMask heard,
                           int threads, bool snapshots)
    : range_(range), heard_(heard), threads_(threads), keepSnapshots_(snapshots) {
  current_ = loadEngine(std::move(image));
  runTo(current_, blockOf(range_.from));
  if (range_.to) cursor_.setEnd(*range_.to);
  if (range_.loop) {
    loopStart_ = current_.synth->saveState();
    cursor_.setLoop(range_.from);
  }
  cursor_.placeAt(range_.from);
}

SongPlayback::~SongPlayback() = default;

SongPlayback::Engine SongPlayback::loadEngine(std::vector<uint8_t> image) const {
  Engine engine;
  engine.image = std::move(image);
  engine.synth = std::make_unique<Synth>();
  engine.synth->startSong(engine.image.data());
  engine.synth->setHeardChannels(heard_);
  engine.synth->setRenderThreads(threads_);
  return engine;
}

void SongPlayback::renderBlock(Engine& engine, EngineBlock& block) {
  const float* rendered = engine.synth->renderBlock();
  std::copy(rendered, rendered + block.size(), block.begin());
}

void SongPlayback::runTo(Engine& engine, int64_t tick) const {
  while (engine.synth->tick() < tick) {
    const int64_t at = engine.synth->tick();
    if (keepSnapshots_ && at % snapshotInterval == 0 && engine.snapshots.count(at) == 0) {
      engine.snapshots.emplace(at, engine.synth->saveState());
    }
    engine.synth->renderBlock();
  }
}

void SongPlayback::restartLoop() {
  current_.synth->restoreState(*loopStart_);
}

void SongPlayback::fill(int16_t* out, int32_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  const int64_t done = cursor_.play(frames, *this, [&out](const float* samples, int32_t count) {
    for (int32_t i = 0; i < 2 * count; ++i) *out++ = convertSample(samples[i]);
  });
  std::fill(out, out + 2 * (frames - done), int16_t{0});
}

const float* SongPlayback::next() {
  renderBlock(current_, block_);
  return block_.data();
}

int64_t SongPlayback::frame() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return cursor_.position();
}

bool SongPlayback::ended() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return cursor_.ended();
}

void SongPlayback::replaceSong(std::vector<uint8_t> image) {
  // The snapshots and the song's events are the control thread's: fill reads
  // neither, so they are read here without the lock (changed only under it).
  Engine next = loadEngine(std::move(image));
  int64_t start = 0;
  const int64_t target = blockOf(range_.loop ? range_.from : frame());
  if (sameParamBlocks(current_.image, next.image)) {
    // Snapshots fit from the first up to the first change: the latest
    // fitting one at or before the target.
    auto it = current_.snapshots.upper_bound(target);
    while (it != current_.snapshots.begin()) {
      --it;
      if (it->second.fits(current_.synth->sequencer(), next.synth->sequencer())) {
        next.synth->restoreState(it->second);
        start = it->first;
        break;
      }
    }
  }
  lastReplaceStart_ = start;
  // The long part, while the old song plays on.
  runTo(next, target);
  std::optional<EngineState> loopStart;
  if (range_.loop) loopStart = next.synth->saveState();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The old song's snapshots up to the start are the new song's too (moved
    // as map nodes, nothing copied).
    for (auto it = current_.snapshots.begin();
         it != current_.snapshots.end() && it->first <= start;) {
      auto node = current_.snapshots.extract(it++);
      next.snapshots.insert(std::move(node));
    }
    // The blocks played meanwhile (none with a loop, which goes on at its start).
    const int64_t reached = blockOf(range_.loop ? range_.from : cursor_.position());
    while (next.synth->tick() < reached) next.synth->renderBlock();
    std::swap(current_, next);
    if (range_.loop) std::swap(loopStart_, loopStart);
    cursor_.placeAt(range_.loop ? range_.from : cursor_.position());
  }
  // The old engine and loop start go here, outside the lock.
}

size_t SongPlayback::snapshotBytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t total = 0;
  for (const auto& [tick, snapshot] : current_.snapshots) total += snapshot.bytes();
  return total;
}

size_t SongPlayback::snapshotCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return current_.snapshots.size();
}

}  // namespace tickwave
