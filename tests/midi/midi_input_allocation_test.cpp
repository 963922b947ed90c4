// MIDI input allocates nothing: global operator new is counted while messages
// of every kind are received and delivered and the engine renders.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "fast/synth.h"
#include "midi/midi_input.h"
#include "songtext/song_data.h"
#include "songtext/song_image_codec.h"
#include "support/started_song.h"

namespace {
// Counts every call of the replaced global operator new. Relaxed order is enough because only the
// total is read.
std::atomic<long> allocations{0};
}

// Replaces the global operator new for the whole test binary. It asks malloc for at least one
// byte, because malloc(0) may return null, and it throws bad_alloc when malloc fails.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// The array form goes through the counted operator new, so it is counted too.
void* operator new[](std::size_t size) {
  return operator new(size);
}
// Memory comes from malloc, so every delete form hands it back with free. The sized forms ignore
// the size.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace tickwave {
namespace {

// The synth and the input are built before the count starts, so their setup allocations are not
// counted.
TEST(MidiInputAllocation, NoneWhileMessagesArriveAndTheEngineRenders) {
  auto synth = testing::startSong(encodeSongImage(SongData()));
  auto input = std::make_unique<MidiInput>();
  {
    // Checks that make_unique reaches the replacement, so a final count of zero means nothing was
    // allocated rather than that nothing was counted.
    const long before = allocations.load();
    auto counted = std::make_unique<int>(1);
    ASSERT_EQ(allocations.load() - before, 1);  // the counter counts
  }
  const long before = allocations.load();
  // 1,500 rounds. The channel cycles through all 16, and the note runs from 36 to 83.
  for (int b = 0; b < 1'500; ++b) {
    const auto channel = static_cast<uint8_t>(b % 16);
    const auto note = static_cast<uint8_t>(36 + b % 48);
    // Each round sends a note-on, a full parameter-number sequence with index 1 to 45 and value 0
    // to 127, a note-off of a note 12 lower, and a note-on and note-off of note 30 within the same
    // block.
    const uint8_t messages[][3] = {
        {static_cast<uint8_t>(0x90 | channel), note, 100},
        {static_cast<uint8_t>(0xB0 | channel), 99, 0},
        {static_cast<uint8_t>(0xB0 | channel), 98, static_cast<uint8_t>(1 + b % 45)},
        {static_cast<uint8_t>(0xB0 | channel), 6, 0},
        {static_cast<uint8_t>(0xB0 | channel), 38, static_cast<uint8_t>(b % 128)},
        {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(note - 12), 0},
        {static_cast<uint8_t>(0x90 | channel), 30, 1},  // shorter than a block
        {static_cast<uint8_t>(0x80 | channel), 30, 0},
    };
    for (const auto& m : messages) input->receive(m, 3);
    // Every hundredth round also sends an all-notes-off on the round's channel.
    if (b % 100 == 99) {
      const uint8_t allOff[3] = {static_cast<uint8_t>(0xB0 | channel), 123, 0};
      input->receive(allOff, 3);
    }
    // A host parameter change goes through the same path as the messages in every round.
    input->changeParameter(channel, 38, static_cast<uint8_t>(b % 60));
    input->deliver(*synth);
    synth->renderBlock();
  }
  EXPECT_EQ(allocations.load() - before, 0);
}

}  // namespace
}  // namespace tickwave
