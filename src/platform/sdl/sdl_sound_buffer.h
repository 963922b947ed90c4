// A looping sound buffer played by SDL's audio callback, which moves its play cursor.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/shared/looping_buffer.h"
#include "platform/sound_system.h"

namespace tickwave {

// The callback and the streaming thread share the bytes and the cursor under
// one mutex, held from lock to unlock: the callback never reads a region while
// it is being written, and sees every byte written before the unlock.
class SdlSoundBuffer final : public SoundBuffer {
 public:
  SdlSoundBuffer(uint32_t bytes, void (*startDevice)(void*), void* device)
      : buffer_(bytes), startDevice_(startDevice), device_(device) {}

  SoundResult setCurrentPosition(uint32_t playCursor) override;
  SoundResult getCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor) override;
  SoundResult lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstBytes,
                   void** second, uint32_t* secondBytes, uint32_t flags) override;
  SoundResult unlock(void* first, uint32_t firstBytes, void* second, uint32_t secondBytes) override;
  SoundResult play(uint32_t reserved, uint32_t priority, uint32_t flags) override;

  // On SDL's audio thread: hands out the next count bytes, moving the cursor
  // by exactly what the device consumed.
  void render(uint8_t* out, uint32_t count);

 private:
  std::mutex mutex_;
  LoopingBuffer buffer_;
  void (*startDevice_)(void*);
  void* device_;
};

}  // namespace tickwave
