// A song heard from any position: a range, a loop, and a song that may be replaced while it plays.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/engine_block.h"
#include "fast/engine_state.h"
#include "fast/synth.h"

namespace tickwave {

// Frames of the song, counted from its first tick (frame 64 t starts tick t).
struct PlaybackRange {
  int64_t from = 0;
  std::optional<int64_t> to;  // exclusive; open: the song goes on in silence
  bool loop = false;          // at `to`, back to `from`
};

// Ticks between two snapshots: about 3 s. Going on from a snapshot renders at
// most this much unheard.
inline constexpr int64_t snapshotInterval = 2'048;

// The samples it writes are exactly the samples the full render of the song
// writes from the range's first frame: the engine runs unheard from tick 0 (or
// from a snapshot) to the block holding it, and goes on from there. A loop
// restarts from a snapshot taken at the range's start, so every lap repeats
// exactly the same samples.
//
// Where the control thread renders unheard (to the range's start here, to the
// position reached in replaceSong) it keeps snapshots of the engine every
// snapshotInterval ticks; replaceSong goes on with another song at the same
// frame by restoring the latest snapshot the new song fits (it differs nowhere
// before it) and rendering from there. fill and replaceSong may run on
// different threads; fill, on the streaming thread, saves no state: it
// renders, restores a loop's start, and takes a replaced song's engine by
// swapping it in under its lock.
class SongPlayback {
 public:
  // The image must have passed checkSongImage. heard: the channels in the mix;
  // threads: render threads (1 or 2), as Synth::renderThreads; snapshots: keep
  // the engine snapshots replaceSong goes on from (only a watched song needs
  // them: they take about 1.3 MB each).
  SongPlayback(std::vector<uint8_t> image, PlaybackRange range, ChannelMask heard = allChannels,
               int threads = 2, bool snapshots = true);
  ~SongPlayback();

  // Writes frames of 16-bit stereo, left then right. Past a range's end without
  // a loop it writes zeros.
  void fill(int16_t* out, int32_t frames);

  // The song frame of the next sample fill writes.
  int64_t frame() const;
  // Past the end of a range that does not loop.
  bool ended() const;

  // Goes on with another song (an image that passed checkSongImage): at the
  // frame reached, or with a loop at the loop's start. The new song's samples
  // from there are exactly its full render's. The work is done outside the
  // lock fill takes, but for the last few blocks.
  void replaceSong(std::vector<uint8_t> image);

  // Bytes held by the snapshots, and how many there are.
  size_t snapshotBytes() const;
  size_t snapshotCount() const;
  // The tick from which the last replaceSong rendered the new song (0 when
  // no snapshot fitted).
  int64_t lastReplaceStart() const { return lastReplaceStart_; }

 private:
  struct Engine {
    std::vector<uint8_t> image;
    std::unique_ptr<Synth> synth;
    // By tick; saved and read on the control thread alone (the constructor's
    // and replaceSong's), never by fill.
    std::map<int64_t, EngineState> snapshots;
  };

  // A new engine with the image loaded and started at tick 0.
  Engine loadEngine(std::vector<uint8_t> image) const;
  // Renders one block into block.
  static void renderBlock(Engine& engine, EngineBlock& block);
  // Brings the engine to the state before the block at tick, unheard, saving
  // a snapshot at every interval's start on the way.
  void runTo(Engine& engine, int64_t tick) const;
  // Puts the engine at frame: renders the block holding it unless it starts one.
  void placeAt(Engine& engine, int64_t frame);
  void restartLoop();

  mutable std::mutex mutex_;
  Engine current_;
  PlaybackRange range_;
  ChannelMask heard_;
  int threads_;
  bool keepSnapshots_;
  std::optional<EngineState> loopStart_;  // saved on the control thread
  EngineBlock block_{};
  int32_t blockOffset_ = blockFrames;  // frames of block_ written; blockFrames: none left
  int64_t frame_ = 0;
  int64_t lastReplaceStart_ = 0;
};

}  // namespace tickwave
