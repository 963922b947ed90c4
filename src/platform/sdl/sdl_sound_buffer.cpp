// A looping sound buffer played by SDL's audio callback, which moves its play cursor.
#include "platform/sdl/sdl_sound_buffer.h"

namespace tickwave {

SoundResult SdlSoundBuffer::setCurrentPosition(uint32_t playCursor) {
  std::lock_guard lock(mutex_);
  return buffer_.setCurrentPosition(playCursor);
}

SoundResult SdlSoundBuffer::getCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor) {
  std::lock_guard lock(mutex_);
  return buffer_.getCurrentPosition(playCursor, writeCursor);
}

SoundResult SdlSoundBuffer::lock(uint32_t offset, uint32_t bytes, void** first,
                                 uint32_t* firstBytes, void** second, uint32_t* secondBytes,
                                 uint32_t flags) {
  mutex_.lock();
  const SoundResult result =
      buffer_.lock(offset, bytes, first, firstBytes, second, secondBytes, flags);
  // A refused lock leaves the mutex to the callback again; one that holds does
  // not, until its unlock.
  if (soundFailed(result) || !buffer_.locked()) mutex_.unlock();
  return result;
}

SoundResult SdlSoundBuffer::unlock(void* first, uint32_t firstBytes, void* second,
                                   uint32_t secondBytes) {
  if (!buffer_.locked()) return soundInvalidCall;
  const SoundResult result = buffer_.unlock(first, firstBytes, second, secondBytes);
  if (!buffer_.locked()) mutex_.unlock();
  return result;
}

SoundResult SdlSoundBuffer::play(uint32_t reserved, uint32_t priority, uint32_t flags) {
  if (reserved != 0) return soundInvalidParam;
  (void)priority;  // only meaningful for buffers placed in hardware
  SoundResult result;
  {
    std::lock_guard lock(mutex_);
    result = buffer_.play(flags);
  }
  startDevice_(device_);
  return result;
}

void SdlSoundBuffer::render(uint8_t* out, uint32_t count) {
  std::lock_guard lock(mutex_);
  buffer_.advance(count, out);
}

}  // namespace tickwave
