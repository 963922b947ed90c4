// The test device's looping buffer: its cursor moves with simulated time and what it plays is kept.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/shared/looping_buffer.h"
#include "platform/sound_system.h"

namespace tickwave {

class CaptureSoundSystem;

// What a new capture buffer holds: not silence, so that a buffer played
// before it is cleared is heard.
inline constexpr uint8_t captureStaleByte = 0xA5;

class CaptureSoundBuffer final : public SoundBuffer {
 public:
  CaptureSoundBuffer(CaptureSoundSystem& system, const BufferDescription& description);

  SoundResult setCurrentPosition(uint32_t playCursor) override;
  SoundResult getCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor) override;
  SoundResult lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstBytes,
                   void** second, uint32_t* secondBytes, uint32_t flags) override;
  SoundResult unlock(void* first, uint32_t firstBytes, void* second, uint32_t secondBytes) override;
  SoundResult play(uint32_t reserved, uint32_t priority, uint32_t flags) override;

  // Plays bytes of time; heard() grows by exactly that many bytes.
  void advance(uint32_t bytes);

  const WaveFormat& format() const { return format_; }
  const LoopingBuffer& contents() const { return buffer_; }
  // Every byte played since the buffer was created, silence included: what a
  // listener hears, in order.
  const std::vector<uint8_t>& heard() const { return heard_; }

 private:
  CaptureSoundSystem& system_;
  WaveFormat format_;
  LoopingBuffer buffer_;
  std::vector<uint8_t> heard_;
};

}  // namespace tickwave
