// The block cursor over a source whose every sample is its own song frame: whatever the calls,
// seeks and loops, each frame handed out is the frame the position says.
#include "playback/block_cursor.h"

#include <gtest/gtest.h>

#include <vector>

namespace tickwave {
namespace {

// Blocks of a song whose frame f sounds f on the left and -f on the right; restartLoop goes back
// to the block holding loopFrom, as a saved state would.
struct CountingBlocks {
  int64_t tick = 0;  // of the next block
  int64_t loopTick = 0;
  int64_t positionWhileRendering = -1;
  const BlockCursor* cursor = nullptr;
  EngineBlock block{};

  const float* next() {
    if (cursor) positionWhileRendering = cursor->position();
    for (int f = 0; f < blockFrames; ++f) {
      block[2 * f] = static_cast<float>(tick * blockFrames + f);
      block[2 * f + 1] = -block[2 * f];
    }
    ++tick;
    return block.data();
  }
  void restartLoop() { tick = loopTick; }
};

// The same without restartLoop: a stream without an end.
struct EndlessBlocks {
  CountingBlocks counting;
  const float* next() { return counting.next(); }
};

// Hands out frames in calls of so many in turn; the frames each call got.
template <typename Blocks>
std::vector<float> play(BlockCursor& cursor, Blocks& blocks, const std::vector<int64_t>& calls,
                        int64_t total) {
  std::vector<float> left;
  for (size_t call = 0; static_cast<int64_t>(left.size()) < total; ++call) {
    const int64_t wanted = std::min(calls[call % calls.size()], total - int64_t(left.size()));
    const int64_t got = cursor.play(wanted, blocks, [&](const float* samples, int32_t count) {
      ASSERT_GE(count, 1);
      ASSERT_LE(count, blockFrames);
      for (int32_t f = 0; f < count; ++f) {
        ASSERT_EQ(samples[2 * f + 1], -samples[2 * f]);
        left.push_back(samples[2 * f]);
      }
    });
    if (got < wanted) break;
  }
  return left;
}

std::vector<float> framesFrom(int64_t first, int64_t count) {
  std::vector<float> frames;
  for (int64_t f = first; f < first + count; ++f) frames.push_back(static_cast<float>(f));
  return frames;
}

struct Plan {
  const char* name;
  std::vector<int64_t> calls;
};

const std::vector<Plan> plans = {
    {"one frame", {1}},
    {"one block", {64}},
    {"across blocks", {63, 65, 1, 127, 129}},
    {"empty calls between", {0, 100, 0, 3}},
    {"large", {10'000}},
};

TEST(BlockCursor, HandsOutEveryFrameInOrderForAnyCalls) {
  for (const Plan& plan : plans) {
    BlockCursor cursor;
    EndlessBlocks blocks;
    EXPECT_EQ(play(cursor, blocks, plan.calls, 5'000), framesFrom(0, 5'000)) << plan.name;
    EXPECT_EQ(cursor.position(), 5'000) << plan.name;
  }
}

TEST(BlockCursor, PlacedInsideABlockPassesOverItsFirstFrames) {
  for (const int64_t frame : {0, 1, 63, 64, 1'000, 1'087}) {
    BlockCursor cursor;
    CountingBlocks blocks;
    blocks.cursor = &cursor;
    play(cursor, blocks, {100}, 300);
    blocks.tick = frame / blockFrames;  // the engine brought before the block holding frame
    cursor.placeAt(frame);
    EXPECT_EQ(play(cursor, blocks, {7}, 200), framesFrom(frame, 200)) << frame;
    // While the first block rendered, the position was its first frame.
    EXPECT_EQ(blocks.positionWhileRendering % blockFrames, 0) << frame;
  }
}

TEST(BlockCursor, EndsAtTheEndAndSaysSo) {
  BlockCursor cursor;
  CountingBlocks blocks;
  cursor.setEnd(1'000);
  EXPECT_EQ(play(cursor, blocks, {333}, 5'000), framesFrom(0, 1'000));
  EXPECT_TRUE(cursor.ended());
  EXPECT_EQ(cursor.position(), 1'000);
}

struct Loop {
  int64_t from;
  int64_t to;
};

TEST(BlockCursor, LoopsGoBackToTheirFirstFrame) {
  for (const Loop loop : {Loop{0, 64}, Loop{10, 50}, Loop{70, 1'001}, Loop{640, 1'280}}) {
    for (const Plan& plan : plans) {
      BlockCursor cursor;
      CountingBlocks blocks;
      blocks.loopTick = loop.from / blockFrames;
      cursor.setEnd(loop.to);
      cursor.setLoop(loop.from);
      std::vector<float> expected = framesFrom(0, loop.to);
      while (expected.size() < 4'000) {
        const std::vector<float> lap = framesFrom(loop.from, loop.to - loop.from);
        expected.insert(expected.end(), lap.begin(), lap.end());
      }
      expected.resize(4'000);
      EXPECT_EQ(play(cursor, blocks, plan.calls, 4'000), expected) << loop.from << " " << plan.name;
      EXPECT_FALSE(cursor.ended());
    }
  }
}

TEST(BlockCursor, ALoopThatDoesNotRunForwardIsNoLoop) {
  BlockCursor cursor;
  CountingBlocks blocks;
  cursor.setEnd(100);
  cursor.setLoop(100);
  EXPECT_FALSE(cursor.looping());
  EXPECT_EQ(play(cursor, blocks, {64}, 500), framesFrom(0, 100));
  EXPECT_TRUE(cursor.ended());
}

TEST(BlockCursor, SkippingKeepsTheStreamsCount) {
  BlockCursor cursor;
  EndlessBlocks blocks;
  play(cursor, blocks, {100}, 100);
  cursor.skipNextBlockTo(40);  // a host's jump: the next block heard from its frame 40
  const std::vector<float> after = play(cursor, blocks, {30}, 30);
  EXPECT_EQ(after, framesFrom(2 * blockFrames + 40, 30));
  EXPECT_EQ(cursor.position(), 130);
}

}  // namespace
}  // namespace tickwave
