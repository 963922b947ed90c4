// The default sound device over DirectSound.
#pragma once

#include <memory>

#include "platform/sound_system.h"

namespace tickwave {

class Win32SoundDevice;

// createDevice opens the default DirectSound device. DirectSound's results are
// handed back unchanged: SoundResult has its numbering.
class Win32SoundSystem final : public SoundSystem {
 public:
  Win32SoundSystem();
  ~Win32SoundSystem() override;
  Win32SoundSystem(const Win32SoundSystem&) = delete;
  Win32SoundSystem& operator=(const Win32SoundSystem&) = delete;

  SoundResult createDevice(SoundDevice** device) override;

 private:
  // The device made last; it lives as long as this system.
  std::unique_ptr<Win32SoundDevice> device_;
};

}  // namespace tickwave
