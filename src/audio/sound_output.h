// The state of sound output: the device, its looping buffer, the streaming positions and staging
// area.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/sound_system.h"
#include "platform/thread_host.h"

namespace tickwave {

// 44,100 bytes: 11,025 frames of 16-bit stereo, 250 ms.
inline constexpr uint32_t soundBufferBytes = 44'100;
inline constexpr uint32_t bytesPerFrame = 4;
// A pass that would move fewer bytes (32 frames) skips the device.
inline constexpr uint32_t minimumTransferBytes = 128;
inline constexpr uint32_t streamPeriodMilliseconds = 50;
// 16-bit samples; one pass uses fewer than soundBufferBytes of it.
inline constexpr size_t stagingSamples = 1'048'576;

// Made once at start-up and never freed: the streaming thread uses it until
// the process ends. About 2 MB; hold it by pointer.
struct SoundOutput {
  SoundOutput(SoundSystem& soundSystem, ThreadHost& threadHost)
      : sound(soundSystem), threads(threadHost) {}

  SoundSystem& sound;
  ThreadHost& threads;

  SoundDevice* soundDevice = nullptr;
  SoundBuffer* soundBuffer = nullptr;  // null when its creation failed
  WaveFormat waveFormat{};
  BufferDescription bufferDescription{};
  uint32_t bufferSize = 0;  // bytes

  // Byte offsets into the sound buffer: the play cursor read at the last pass,
  // and the next byte to write.
  uint32_t playPosition = 0;
  uint32_t writePosition = 0;
  std::array<int16_t, stagingSamples> stagingBuffer{};
  // Writes two samples (left, right) per frame at the pointer.
  std::function<void(int16_t* samples, int32_t frames)> fillCallback;
  // Held by the streaming thread for each pass, and by the main thread while it
  // starts the sequencer.
  std::unique_ptr<CriticalSection> engineLock;
};

}  // namespace tickwave
