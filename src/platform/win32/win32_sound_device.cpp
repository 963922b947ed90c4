// An opened DirectSound device: co-operative level and secondary buffers.
#include "platform/win32/win32_sound_device.h"

// Each header builds on the types of the one before.
// clang-format off
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>
// clang-format on

#include <cstddef>

#include "platform/win32/win32_sound_buffer.h"

namespace tickwave {

// BufferDescription is the early description record field for field, so its
// size field (20 bytes in a 32-bit program, 24 in a 64-bit one, where the
// format pointer is 8-aligned) is the size DirectSound expects of that form.
static_assert(sizeof(BufferDescription) == sizeof(DSBUFFERDESC1));
static_assert(offsetof(BufferDescription, flags) == offsetof(DSBUFFERDESC1, dwFlags));
static_assert(offsetof(BufferDescription, bufferBytes) == offsetof(DSBUFFERDESC1, dwBufferBytes));
static_assert(offsetof(BufferDescription, reserved) == offsetof(DSBUFFERDESC1, dwReserved));
static_assert(offsetof(BufferDescription, format) == offsetof(DSBUFFERDESC1, lpwfxFormat));
static_assert(sizeof(WaveFormat) == sizeof(PCMWAVEFORMAT));

Win32SoundDevice::Win32SoundDevice(IDirectSound* directSound) : directSound_(directSound) {}

Win32SoundDevice::~Win32SoundDevice() {
  buffers_.clear();
  directSound_->Release();
}

SoundResult Win32SoundDevice::setCooperativeLevel(WindowHandle window, uint32_t level) {
  return directSound_->SetCooperativeLevel(reinterpret_cast<HWND>(window), level);
}

SoundResult Win32SoundDevice::createSoundBuffer(const BufferDescription& description,
                                                SoundBuffer** buffer) {
  // DirectSound copies the format while it makes the buffer, so a local will do.
  PCMWAVEFORMAT format{};
  if (description.format) {
    const WaveFormat& given = *description.format;
    format.wf.wFormatTag = given.formatTag;
    format.wf.nChannels = given.channels;
    format.wf.nSamplesPerSec = given.samplesPerSecond;
    format.wf.nAvgBytesPerSec = given.averageBytesPerSecond;
    format.wf.nBlockAlign = given.blockAlign;
    format.wBitsPerSample = given.bitsPerSample;
  }
  DSBUFFERDESC1 early{};
  early.dwSize = description.size;
  early.dwFlags = description.flags;
  early.dwBufferBytes = description.bufferBytes;
  early.dwReserved = description.reserved;
  // A PCM format ends after the bits per sample: DirectSound reads no
  // extra-size field for it.
  early.lpwfxFormat = description.format ? reinterpret_cast<WAVEFORMATEX*>(&format) : nullptr;

  IDirectSoundBuffer* directSoundBuffer = nullptr;
  // CreateSoundBuffer takes either description form, told apart by dwSize.
  const HRESULT result = directSound_->CreateSoundBuffer(
      reinterpret_cast<const DSBUFFERDESC*>(&early), &directSoundBuffer, nullptr);
  if (FAILED(result)) return result;
  buffers_.push_back(std::make_unique<Win32SoundBuffer>(directSoundBuffer));
  *buffer = buffers_.back().get();
  return result;
}

}  // namespace tickwave
