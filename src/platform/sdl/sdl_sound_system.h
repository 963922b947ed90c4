// The default audio output over SDL2: one device, 16-bit stereo at 44,100 Hz, one looping buffer.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/sound_system.h"

namespace tickwave {

class SdlSoundBuffer;

// createDevice opens SDL's default output for 44,100 Hz 16-bit stereo; SDL
// converts when the hardware runs otherwise. Buffers must use that format, and
// the device plays one buffer (the player makes one). Without an audio device
// or sound server, createDevice fails with soundNoDriver.
class SdlSoundSystem final : public SoundSystem {
 public:
  SdlSoundSystem();
  ~SdlSoundSystem() override;
  SdlSoundSystem(const SdlSoundSystem&) = delete;
  SdlSoundSystem& operator=(const SdlSoundSystem&) = delete;

  SoundResult createDevice(SoundDevice** device) override;

 private:
  class Device;
  std::unique_ptr<Device> device_;
  bool audioStarted_ = false;
};

}  // namespace tickwave
