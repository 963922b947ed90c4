// The bytes and cursor of a looping sound buffer, with the lock rules every sound layer shares.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sound_system.h"

namespace tickwave {

// soundOk when a buffer can be made from the description: the early form's
// size, reserved 0, 4 to 2^28 - 1 bytes in whole frames, an integer PCM format
// whose byte rate and frame size agree. soundInvalidParam or soundBadFormat
// otherwise.
SoundResult checkBufferDescription(const BufferDescription& description);

// Not thread-safe: a layer whose cursor moves on another thread holds its own
// lock around every call.
class LoopingBuffer {
 public:
  // Every byte starts as fill.
  explicit LoopingBuffer(uint32_t bytes, uint8_t fill = 0) : bytes_(bytes, fill) {}

  uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }
  uint32_t playCursor() const { return playCursor_; }
  bool playing() const { return playing_; }
  bool locked() const { return locked_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

  SoundResult setCurrentPosition(uint32_t playCursor);
  // The write cursor is the play cursor: nothing is fetched ahead of it.
  SoundResult getCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor) const;
  SoundResult lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstBytes,
                   void** second, uint32_t* secondBytes, uint32_t flags);
  SoundResult unlock(void* first, uint32_t firstBytes, void* second, uint32_t secondBytes);
  SoundResult play(uint32_t flags);

  // Plays count bytes: copies the bytes under the cursor to out and moves the
  // cursor past them, wrapping when looping; while stopped, out gets silence
  // (zero bytes) and the cursor stands. A buffer played once stops at its end
  // with the cursor back at 0.
  void advance(uint32_t count, uint8_t* out);

 private:
  std::vector<uint8_t> bytes_;
  uint32_t playCursor_ = 0;
  bool playing_ = false;
  bool looping_ = false;
  bool locked_ = false;
  void* lockedFirst_ = nullptr;
  uint32_t lockedFirstBytes_ = 0;
  void* lockedSecond_ = nullptr;
  uint32_t lockedSecondBytes_ = 0;
};

}  // namespace tickwave
