// A DirectSound secondary buffer: cursors, lock and unlock, play.
#include "platform/win32/win32_sound_buffer.h"

// Each header builds on the types of the one before.
// clang-format off
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>
// clang-format on

namespace tickwave {

// DWORD is unsigned long on Windows: 32 bits, but another type than uint32_t,
// so the counts pass through DWORD locals.

Win32SoundBuffer::Win32SoundBuffer(IDirectSoundBuffer* buffer) : buffer_(buffer) {}

Win32SoundBuffer::~Win32SoundBuffer() {
  buffer_->Release();
}

SoundResult Win32SoundBuffer::setCurrentPosition(uint32_t playCursor) {
  return buffer_->SetCurrentPosition(playCursor);
}

SoundResult Win32SoundBuffer::getCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor) {
  DWORD play = 0;
  DWORD write = 0;
  const HRESULT result =
      buffer_->GetCurrentPosition(playCursor ? &play : nullptr, writeCursor ? &write : nullptr);
  if (SUCCEEDED(result)) {
    if (playCursor) *playCursor = play;
    if (writeCursor) *writeCursor = write;
  }
  return result;
}

SoundResult Win32SoundBuffer::lock(uint32_t offset, uint32_t bytes, void** first,
                                   uint32_t* firstBytes, void** second, uint32_t* secondBytes,
                                   uint32_t flags) {
  DWORD firstCount = 0;
  DWORD secondCount = 0;
  const bool wantsSecond = second != nullptr && secondBytes != nullptr;
  const HRESULT result =
      buffer_->Lock(offset, bytes, first, &firstCount, wantsSecond ? second : nullptr,
                    wantsSecond ? &secondCount : nullptr, flags);
  if (SUCCEEDED(result)) {
    *firstBytes = firstCount;
    if (wantsSecond) *secondBytes = secondCount;
  }
  return result;
}

SoundResult Win32SoundBuffer::unlock(void* first, uint32_t firstBytes, void* second,
                                     uint32_t secondBytes) {
  return buffer_->Unlock(first, firstBytes, second, secondBytes);
}

SoundResult Win32SoundBuffer::play(uint32_t reserved, uint32_t priority, uint32_t flags) {
  return buffer_->Play(reserved, priority, flags);
}

}  // namespace tickwave
