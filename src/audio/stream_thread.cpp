// The streaming thread: every 50 ms, refills the sound buffer behind the play cursor.
#include "audio/stream_thread.h"

#include <cstring>

#include "audio/sound_setup.h"

namespace tickwave {

void streamThread(void* parameter) {
  SoundOutput& output = *static_cast<SoundOutput*>(parameter);
  output.playPosition = 0;
  output.writePosition = 0;
  startPlayback(output);
  for (;;) {
    streamPass(output);
    output.threads.wait(streamPeriodMilliseconds);
  }
}

void streamPass(SoundOutput& output) {
  output.engineLock->enter();
  // The result is not examined: a failed read leaves playPosition equal to
  // writePosition, so nothing is written.
  output.soundBuffer->getCurrentPosition(&output.playPosition, nullptr);
  // Bytes the play cursor has moved past since the last refill, 0 to
  // bufferSize - 1; whole laps missed by a late pass are lost.
  const uint32_t free =
      (output.bufferSize - output.writePosition + output.playPosition) % output.bufferSize;
  if (free >= minimumTransferBytes) {
    output.fillCallback(output.stagingBuffer.data(), static_cast<int32_t>(free / bytesPerFrame));
    // The byte count itself is copied, not frames × 4; the positions advance
    // whether or not the copy was made, so a failed lock loses these frames.
    copyToSoundBuffer(output, free);
    output.writePosition = (output.bufferSize + output.writePosition + free) % output.bufferSize;
    output.playPosition = output.writePosition;
  }
  output.engineLock->leave();
}

int copyToSoundBuffer(SoundOutput& output, uint32_t bytes) {
  void* first = nullptr;
  uint32_t firstBytes = 0;
  void* second = nullptr;
  uint32_t secondBytes = 0;
  if (soundFailed(output.soundBuffer->lock(output.writePosition, bytes, &first, &firstBytes,
                                           &second, &secondBytes, 0))) {
    return 1;
  }
  const auto* staging = reinterpret_cast<const uint8_t*>(output.stagingBuffer.data());
  std::memcpy(first, staging, firstBytes);
  if (second) std::memcpy(second, staging + firstBytes, secondBytes);
  output.soundBuffer->unlock(first, firstBytes, second, secondBytes);
  return 0;
}

}  // namespace tickwave
