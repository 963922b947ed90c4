// The default audio output over SDL2: one device, 16-bit stereo at 44,100 Hz, one looping buffer.
#include "platform/sdl/sdl_sound_system.h"

#include "platform/sdl/sdl_sound_buffer.h"
#include "platform/shared/looping_buffer.h"

namespace tickwave {

namespace {

constexpr int outputRate = 44'100;  // frames per second
constexpr int outputChannels = 2;
constexpr Uint16 callbackFrames = 2'048;  // about 46 ms per callback

}  // namespace

class SdlSoundSystem::Device final : public SoundDevice {
 public:
  ~Device() override {
    if (id_ != 0) SDL_CloseAudioDevice(id_);
  }

  // Opens the default output, paused: the callback runs once a buffer plays.
  bool open() {
    SDL_AudioSpec wanted{};
    wanted.freq = outputRate;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = outputChannels;
    wanted.samples = callbackFrames;
    wanted.callback = callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware runs at.
    id_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    return id_ != 0;
  }

  SoundResult setCooperativeLevel(WindowHandle, uint32_t level) override {
    // Sharing the output is the sound server's business; every level from
    // normal (1) to write-primary (4) is accepted, with or without a window.
    return level >= 1 && level <= 4 ? soundOk : soundInvalidParam;
  }

  SoundResult createSoundBuffer(const BufferDescription& d, SoundBuffer** buffer) override {
    const SoundResult check = checkBufferDescription(d);
    if (soundFailed(check)) return check;
    const WaveFormat& f = *d.format;
    if (f.samplesPerSecond != outputRate || f.channels != outputChannels || f.bitsPerSample != 16) {
      return soundBadFormat;
    }
    if (buffer_) return soundAllocated;
    auto made = std::make_unique<SdlSoundBuffer>(d.bufferBytes, start, this);
    SDL_LockAudioDevice(id_);
    buffer_ = std::move(made);
    SDL_UnlockAudioDevice(id_);
    *buffer = buffer_.get();
    return soundOk;
  }

  static void callback(void* device, Uint8* stream, int bytes) {
    auto* self = static_cast<Device*>(device);
    if (self->buffer_) {
      self->buffer_->render(stream, static_cast<uint32_t>(bytes));
    } else {
      SDL_memset(stream, 0, static_cast<size_t>(bytes));
    }
  }

 private:
  static void start(void* device) { SDL_PauseAudioDevice(static_cast<Device*>(device)->id_, 0); }

  SDL_AudioDeviceID id_ = 0;
  std::unique_ptr<SdlSoundBuffer> buffer_;
};

SdlSoundSystem::SdlSoundSystem() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

SdlSoundSystem::~SdlSoundSystem() {
  device_.reset();
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SoundResult SdlSoundSystem::createDevice(SoundDevice** device) {
  if (device_) return soundAllocated;
  if (!audioStarted_) audioStarted_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!audioStarted_) return soundNoDriver;

  auto made = std::make_unique<Device>();
  if (!made->open()) return soundNoDriver;
  device_ = std::move(made);
  *device = device_.get();
  return soundOk;
}

}  // namespace tickwave
