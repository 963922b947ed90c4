// The sound-device services the player calls: a device, its looping buffer, their result codes.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

namespace tickwave {

// Negative is failure. The codes are numbered as DirectSound's (its facility
// 0x878 for its own errors, the common COM codes for the rest), so a
// DirectSound layer hands its results through unchanged.
using SoundResult = int32_t;

constexpr SoundResult soundFacilityError(uint32_t code) {
  return static_cast<SoundResult>(0x8878'0000u | code);
}

inline constexpr SoundResult soundOk = 0;
inline constexpr SoundResult soundAllocated = soundFacilityError(10);
inline constexpr SoundResult soundInvalidCall = soundFacilityError(50);
inline constexpr SoundResult soundPrioLevelNeeded = soundFacilityError(70);
inline constexpr SoundResult soundBadFormat = soundFacilityError(100);
inline constexpr SoundResult soundNoDriver = soundFacilityError(120);
inline constexpr SoundResult soundBufferLost = soundFacilityError(150);
inline constexpr SoundResult soundInvalidParam = static_cast<SoundResult>(0x8007'0057u);
inline constexpr SoundResult soundOutOfMemory = static_cast<SoundResult>(0x8007'000Eu);
inline constexpr SoundResult soundUnsupported = static_cast<SoundResult>(0x8000'4001u);
inline constexpr SoundResult soundGenericFailure = static_cast<SoundResult>(0x8000'4005u);

constexpr bool soundFailed(SoundResult result) {
  return result < 0;
}

inline constexpr uint32_t cooperativeLevelPriority = 2;
inline constexpr uint32_t bufferCapsGetCurrentPosition2 = 0x0001'0000;  // exact play cursor
inline constexpr uint32_t playLooping = 1;
inline constexpr uint32_t lockFromWriteCursor = 1;
inline constexpr uint32_t lockEntireBuffer = 2;
inline constexpr uint16_t waveFormatPcm = 1;

// The 16-byte PCM wave format record, without the extra-size field.
struct WaveFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSecond = 0;
  uint32_t averageBytesPerSecond = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
};
static_assert(sizeof(WaveFormat) == 16);

// The buffer description in its early form, without the 3D algorithm field: 20
// bytes in a 32-bit program, 24 in a 64-bit one, where the pointer is aligned.
// size holds sizeof(BufferDescription) as the target lays it out.
struct BufferDescription {
  uint32_t size = 0;
  uint32_t flags = 0;
  uint32_t bufferBytes = 0;
  uint32_t reserved = 0;
  const WaveFormat* format = nullptr;
};
static_assert(sizeof(BufferDescription) == (sizeof(void*) == 4 ? 20 : 24));

// A looping secondary buffer: bytes in the declared format, a play cursor that
// moves while it plays. Implementations own their buffers; none is released.
class SoundBuffer {
 public:
  virtual ~SoundBuffer() = default;

  virtual SoundResult setCurrentPosition(uint32_t playCursor) = 0;
  // Either pointer may be null when that cursor is not wanted.
  virtual SoundResult getCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor) = 0;
  // Gives write access to bytes starting at offset. The range is split at the
  // buffer's end: the first region runs to the end at most, the second (null
  // with length 0 unless the range wraps) starts at offset 0. With second and
  // secondBytes null only the first region is asked for.
  virtual SoundResult lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstBytes,
                           void** second, uint32_t* secondBytes, uint32_t flags) = 0;
  // Ends a lock; the regions must be those the lock returned.
  virtual SoundResult unlock(void* first, uint32_t firstBytes, void* second,
                             uint32_t secondBytes) = 0;
  // reserved and priority are 0; flags playLooping or 0 (play to the end once).
  virtual SoundResult play(uint32_t reserved, uint32_t priority, uint32_t flags) = 0;
};

// The opened default output device.
class SoundDevice {
 public:
  virtual ~SoundDevice() = default;

  // The window may be null.
  virtual SoundResult setCooperativeLevel(WindowHandle window, uint32_t level) = 0;
  // On success *buffer is a new buffer, stopped at cursor 0. What it holds
  // until first written is undefined, as with DirectSound.
  virtual SoundResult createSoundBuffer(const BufferDescription& description,
                                        SoundBuffer** buffer) = 0;
};

// One implementation per platform.
class SoundSystem {
 public:
  virtual ~SoundSystem() = default;

  // Opens the default output device; *device is left alone on failure.
  virtual SoundResult createDevice(SoundDevice** device) = 0;
};

}  // namespace tickwave
