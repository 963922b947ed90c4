// A DirectSound secondary buffer: cursors, lock and unlock, play.
#pragma once

#include "platform/sound_system.h"

struct IDirectSoundBuffer;

namespace tickwave {

// Owns its IDirectSoundBuffer reference. Every call is the DirectSound call of
// the same name, its result handed back unchanged.
class Win32SoundBuffer final : public SoundBuffer {
 public:
  explicit Win32SoundBuffer(IDirectSoundBuffer* buffer);
  ~Win32SoundBuffer() override;
  Win32SoundBuffer(const Win32SoundBuffer&) = delete;
  Win32SoundBuffer& operator=(const Win32SoundBuffer&) = delete;

  SoundResult setCurrentPosition(uint32_t playCursor) override;
  SoundResult getCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor) override;
  SoundResult lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstBytes,
                   void** second, uint32_t* secondBytes, uint32_t flags) override;
  SoundResult unlock(void* first, uint32_t firstBytes, void* second, uint32_t secondBytes) override;
  SoundResult play(uint32_t reserved, uint32_t priority, uint32_t flags) override;

 private:
  IDirectSoundBuffer* buffer_;
};

}  // namespace tickwave
