// A sound device for tests: simulated time, a record of what a listener hears, switchable faults.
#include "platform/capture/capture_sound_system.h"

#include <cinttypes>
#include <cstdio>

#include "platform/capture/capture_sound_buffer.h"
#include "platform/shared/looping_buffer.h"

namespace tickwave {

namespace {

// Formats printf-style into a 256-byte line; snprintf cuts longer lines short.
std::string formatCall(const char* format, auto... values) {
  char line[256];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

}  // namespace

// Each call is logged first and then answers with the configured fault, so failed calls are
// recorded too.
class CaptureSoundSystem::Device final : public SoundDevice {
 public:
  explicit Device(CaptureSoundSystem& system) : system_(system) {}

  SoundResult setCooperativeLevel(WindowHandle window, uint32_t level) override {
    system_.log(
        formatCall("setCooperativeLevel window=%s level=%" PRIu32, window ? "set" : "null", level));
    return system_.faults.cooperativeLevel;
  }

  SoundResult createSoundBuffer(const BufferDescription& d, SoundBuffer** buffer) override {
    if (d.format) {
      const WaveFormat& f = *d.format;
      system_.log(formatCall("createSoundBuffer size=%" PRIu32 " flags=0x%" PRIx32 " bytes=%" PRIu32
                             " reserved=%" PRIu32 " format=%u,%u,%" PRIu32 ",%" PRIu32 ",%u,%u",
                             d.size, d.flags, d.bufferBytes, d.reserved, f.formatTag, f.channels,
                             f.samplesPerSecond, f.averageBytesPerSecond, f.blockAlign,
                             f.bitsPerSample));
    } else {
      system_.log(formatCall("createSoundBuffer size=%" PRIu32 " no format", d.size));
    }
    // A createBuffer fault returns before addBuffer, so no buffer is made and *buffer is left as
    // it was.
    if (soundFailed(system_.faults.createBuffer)) return system_.faults.createBuffer;
    return system_.addBuffer(d, buffer);
  }

 private:
  CaptureSoundSystem& system_;
};

CaptureSoundSystem::CaptureSoundSystem() = default;
CaptureSoundSystem::~CaptureSoundSystem() = default;

SoundResult CaptureSoundSystem::createDevice(SoundDevice** device) {
  log("createDevice");
  // On a fault no device is made and *device is untouched; otherwise the system owns the device,
  // which lives as long as the system.
  if (soundFailed(faults.createDevice)) return faults.createDevice;
  devices_.push_back(std::make_unique<Device>(*this));
  *device = devices_.back().get();
  return soundOk;
}

SoundResult CaptureSoundSystem::addBuffer(const BufferDescription& d, SoundBuffer** buffer) {
  // The description goes through checkBufferDescription first; a rejected one makes no buffer and
  // its result is returned.
  const SoundResult check = checkBufferDescription(d);
  if (soundFailed(check)) return check;
  buffers_.push_back(std::make_unique<CaptureSoundBuffer>(*this, d));
  *buffer = buffers_.back().get();
  return soundOk;
}

CaptureSoundBuffer* CaptureSoundSystem::buffer() const {
  return buffers_.empty() ? nullptr : buffers_.back().get();
}

void CaptureSoundSystem::advanceClock(uint32_t bytes) {
  // Every buffer moves on by the same byte count, whatever its own format.
  for (auto& b : buffers_) b->advance(bytes);
}

void CaptureSoundSystem::advanceMilliseconds(uint32_t milliseconds) {
  if (buffers_.empty()) return;
  const uint64_t rate = buffers_.back()->format().averageBytesPerSecond;
  // The product is taken in 64 bits and truncated: 10 ms at 176,400 bytes per second is 1,764
  // bytes, and 1 ms at 44,100 is 44.
  advanceClock(static_cast<uint32_t>(milliseconds * rate / 1000));
}

}  // namespace tickwave
