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
  if (range_.loop) loopStart_ = current_.synth->saveState();
  placeAt(current_, range_.from);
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

void SongPlayback::placeAt(Engine& engine, int64_t frame) {
  frame_ = frame;
  blockOffset_ = blockFrames;
  if (frame % blockFrames != 0) {
    renderBlock(engine, block_);
    blockOffset_ = static_cast<int32_t>(frame % blockFrames);
  }
}

void SongPlayback::restartLoop() {
  current_.synth->restoreState(*loopStart_);
  placeAt(current_, range_.from);
}

void SongPlayback::fill(int16_t* out, int32_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (int32_t f = 0; f < frames; ++f) {
    if (range_.to && frame_ >= *range_.to) {
      if (!range_.loop || *range_.to <= range_.from) {
        out[2 * f] = 0;
        out[2 * f + 1] = 0;
        continue;
      }
      restartLoop();
    }
    if (blockOffset_ == blockFrames) {
      renderBlock(current_, block_);
      blockOffset_ = 0;
    }
    out[2 * f] = convertSample(block_[2 * blockOffset_]);
    out[2 * f + 1] = convertSample(block_[2 * blockOffset_ + 1]);
    ++blockOffset_;
    ++frame_;
  }
}

int64_t SongPlayback::frame() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return frame_;
}

bool SongPlayback::ended() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return range_.to && frame_ >= *range_.to && !(range_.loop && *range_.to > range_.from);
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
    const int64_t reached = blockOf(range_.loop ? range_.from : frame_);
    while (next.synth->tick() < reached) next.synth->renderBlock();
    std::swap(current_, next);
    if (range_.loop) {
      std::swap(loopStart_, loopStart);
      placeAt(current_, range_.from);
    } else {
      placeAt(current_, frame_);
    }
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
