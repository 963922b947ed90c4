// The block cursor: the engine's 64-frame blocks handed out in calls of any frame count, with
// seeking, an end and a loop.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/engine_block.h"

namespace tickwave {

// Frames count in song time: frame 64 t is the first of tick t's block. The cursor holds no
// engine; the caller's Blocks gives it blocks:
//   const float* next();  renders the block at the engine's tick: 2 x 64 samples, left then right
//   void restartLoop();   puts the engine where it stood before the block holding the loop's
//                         first frame (a saved engine state); a source without it has no loop
// Every frame handed out is the frame of the block's render at its place, so the output does not
// depend on how the calls cut it up.
class BlockCursor {
 public:
  static constexpr int64_t noEnd = std::numeric_limits<int64_t>::max();

  // The frame the next frame handed out belongs to. While next() renders a block, the block's
  // first frame (what a note listener called from the render reads).
  int64_t position() const { return position_; }

  // The engine stands before the block holding frame (0 or later): the block it renders next is
  // heard from frame on, its frames before frame passed over. The block being handed out is
  // dropped.
  void placeAt(int64_t frame) {
    position_ = frame;
    skipNextBlockTo(static_cast<int32_t>(frame % blockFrames));
  }
  // The block being handed out is dropped and the next is heard from its frame `first` on
  // (0 to 63); the position counts on as it was (a stream that is not song time, as a host's).
  void skipNextBlockTo(int32_t first) {
    offset_ = blockFrames;
    skip_ = first;
  }

  // Frames end before end (noEnd: never). With a loop from a frame before end, the frame at end
  // is the loop's first frame again; without one, play hands out nothing from end on.
  void setEnd(int64_t end) { end_ = end; }
  int64_t end() const { return end_; }
  void setLoop(int64_t from) { loopFrom_ = from; }
  void clearLoop() { loopFrom_ = -1; }
  bool looping() const { return loopFrom_ >= 0 && loopFrom_ < end_; }
  int64_t loopFrom() const { return loopFrom_; }
  // At or past the end, with no loop to go back by.
  bool ended() const { return !looping() && position_ >= end_; }

  // Hands the next frames to write(samples, count), count stereo frames left then right, in
  // pieces that each lie within one block. Returns the frames handed out: all of them, or fewer
  // when the end comes first. A source without restartLoop is a stream without an end (a host's,
  // the intro's): its frames are handed out with no end or loop looked at.
  template <typename Blocks, typename Write>
  int64_t play(int64_t frames, Blocks& blocks, Write&& write) {
    constexpr bool ends = requires {
      blocks.restartLoop();
    };
    int64_t done = 0;
    while (done < frames) {
      if constexpr (ends) {
        if (position_ >= end_) {
          if (!looping()) break;
          blocks.restartLoop();
          placeAt(loopFrom_);
        }
      }
      if (offset_ == blockFrames) takeBlock(blocks);
      int64_t n = std::min(frames - done, int64_t{blockFrames - offset_});
      if constexpr (ends) n = std::min(n, end_ - position_);
      write(block_ + 2 * offset_, static_cast<int32_t>(n));
      offset_ += static_cast<int32_t>(n);
      position_ += n;
      done += n;
    }
    return done;
  }

 private:
  template <typename Blocks>
  void takeBlock(Blocks& blocks) {
    position_ -= skip_;  // the block's first frame while it renders
    block_ = blocks.next();
    position_ += skip_;
    offset_ = skip_;
    skip_ = 0;
  }

  const float* block_ = nullptr;
  int32_t offset_ = blockFrames;  // frames of block_ handed out; blockFrames: none left
  int32_t skip_ = 0;              // frames of the next block passed over
  int64_t position_ = 0;
  int64_t end_ = noEnd;
  int64_t loopFrom_ = -1;  // -1: no loop
};

}  // namespace tickwave
