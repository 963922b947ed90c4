// An opened DirectSound device: co-operative level and secondary buffers.
#pragma once

#include <memory>
#include <vector>

#include "platform/sound_system.h"

struct IDirectSound;

namespace tickwave {

class Win32SoundBuffer;

// Owns its IDirectSound reference and the buffers made on it.
class Win32SoundDevice final : public SoundDevice {
 public:
  explicit Win32SoundDevice(IDirectSound* directSound);
  ~Win32SoundDevice() override;
  Win32SoundDevice(const Win32SoundDevice&) = delete;
  Win32SoundDevice& operator=(const Win32SoundDevice&) = delete;

  // The window handle is the Win32 window handle; null is handed on as it is.
  SoundResult setCooperativeLevel(WindowHandle window, uint32_t level) override;
  // The description goes to DirectSound in its early form (DSBUFFERDESC1),
  // size field included as given, and the format as a 16-byte PCMWAVEFORMAT.
  SoundResult createSoundBuffer(const BufferDescription& description,
                                SoundBuffer** buffer) override;

 private:
  IDirectSound* directSound_;
  std::vector<std::unique_ptr<Win32SoundBuffer>> buffers_;
};

}  // namespace tickwave
