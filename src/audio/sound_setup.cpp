// Opens the sound device, makes and clears the looping buffer, starts the streaming thread.
#include "audio/sound_setup.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "audio/sample_converter.h"
#include "audio/stream_thread.h"

namespace tickwave {

void setUpSound(SoundOutput& output, SampleConverter& converter, WindowHandle window) {
  // The lambda holds converter by reference, so the converter must stay alive as long as the
  // streaming thread runs.
  setUpSound(
      output,
      [&converter](int16_t* samples, int32_t frames) { converter.convertSamples(samples, frames); },
      window);
}

void setUpSound(SoundOutput& output, std::function<void(int16_t*, int32_t)> fill,
                WindowHandle window) {
  output.fillCallback = std::move(fill);
  std::printf("Using Direct Sound\n");
  // The lock is made before any early return, so engineLock exists even when no device or buffer
  // can be made.
  output.engineLock = output.threads.createCriticalSection();

  std::printf("  Creating direct sound object: ");
  if (soundFailed(output.sound.createDevice(&output.soundDevice))) {
    std::printf("FAILED\n");
    return;
  }
  std::printf("OK\n");

  std::printf("  Setting cooperative level DSSCL_PRIORITY:");
  const SoundResult level =
      output.soundDevice->setCooperativeLevel(window, cooperativeLevelPriority);
  // A failed cooperative level is only reported; setup goes on with the device as it is.
  std::printf(level != soundOk ? " FAILED\n" : " OK\n");

  // When the buffer cannot be made, no thread is started and there is no sound.
  if (!createSoundBuffer(output)) return;

  std::printf("  Cleaning buffer\n");
  void* region = nullptr;
  uint32_t regionBytes = 0;
  // If this lock fails, the buffer is not cleared, but the thread is still started.
  if (!soundFailed(output.soundBuffer->lock(0, output.bufferSize, &region, &regionBytes, nullptr,
                                            nullptr, 0))) {
    std::memset(region, 0, regionBytes);
    output.soundBuffer->unlock(region, regionBytes, nullptr, 0);
  }

  // The thread keeps a pointer to output, so output must outlive it, which is until the process
  // ends.
  output.threads.startThread(streamThread, &output);
}

int createSoundBuffer(SoundOutput& output) {
  output.bufferSize = soundBufferBytes;
  // This is 16-bit stereo at 44,100 frames per second, 176,400 bytes per second.
  output.waveFormat = {.formatTag = waveFormatPcm,
                       .channels = 2,
                       .samplesPerSecond = 44'100,
                       .averageBytesPerSecond = 44'100 * bytesPerFrame,
                       .blockAlign = bytesPerFrame,
                       .bitsPerSample = 16};
  output.bufferDescription = {.size = sizeof(BufferDescription),
                              .flags = bufferCapsGetCurrentPosition2,
                              .bufferBytes = output.bufferSize,
                              .reserved = 0,
                              .format = &output.waveFormat};

  std::printf("  Creating sound buffers:");
  if (soundFailed(
          output.soundDevice->createSoundBuffer(output.bufferDescription, &output.soundBuffer))) {
    std::printf(" FAILED\n");
    // The pointer is cleared so a failed creation leaves no stray value behind.
    output.soundBuffer = nullptr;
    return 0;
  }
  std::printf(" OK\n");
  // The play cursor starts at byte 0, matching the zero positions that streamThread sets.
  output.soundBuffer->setCurrentPosition(0);
  return 1;
}

const char* playResultLine(SoundResult result) {
  switch (result) {
    case soundInvalidParam:
      return "DSERR_INVALIDPARAM\n";
    case soundInvalidCall:
      return "DSERR_INVALIDCALL\n";
    case soundPrioLevelNeeded:
      return "DSERR_PRIOLEVELNEEDED\n";
    case soundBufferLost:
      return "DSERR_BUFFERLOST\n";
    // This branch covers soundOk and also any error not named above, so an unknown failure also
    // prints OK.
    default:
      return "OK\n";
  }
}

void startPlayback(SoundOutput& output) {
  std::printf("\nStart playing: ");
  // Looping makes the play cursor wrap, which the modulo arithmetic in streamPass depends on.
  const SoundResult result = output.soundBuffer->play(0, 0, playLooping);
  std::printf("%s", playResultLine(result));
}

}  // namespace tickwave
