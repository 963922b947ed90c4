// The default sound device over DirectSound.
#include "platform/win32/win32_sound_system.h"

// Each header builds on the types of the one before.
// clang-format off
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>
// clang-format on

#include "platform/win32/win32_sound_device.h"

namespace tickwave {

Win32SoundSystem::Win32SoundSystem() = default;

Win32SoundSystem::~Win32SoundSystem() = default;

SoundResult Win32SoundSystem::createDevice(SoundDevice** device) {
  IDirectSound* directSound = nullptr;
  // Null device identifier: the default output. No outer object.
  const HRESULT result = DirectSoundCreate(nullptr, &directSound, nullptr);
  if (FAILED(result)) return result;
  device_ = std::make_unique<Win32SoundDevice>(directSound);
  *device = device_.get();
  return result;
}

}  // namespace tickwave
