// The test device's looping buffer: its cursor moves with simulated time and what it plays is kept.
#include "platform/capture/capture_sound_buffer.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "platform/capture/capture_sound_system.h"

namespace tickwave {

// Copies the description's format and fills the buffer with captureStaleByte, so bytes played
// before anything is written stand out in heard().
CaptureSoundBuffer::CaptureSoundBuffer(CaptureSoundSystem& system,
                                       const BufferDescription& description)
    : system_(system),
      format_(*description.format),
      buffer_(description.bufferBytes, captureStaleByte) {}

SoundResult CaptureSoundBuffer::setCurrentPosition(uint32_t playCursor) {
  // Logged before the move, so calls() shows the request even when it fails.
  system_.log("setCurrentPosition " + std::to_string(playCursor));
  return buffer_.setCurrentPosition(playCursor);
}

SoundResult CaptureSoundBuffer::getCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor) {
  // The line names which cursors were asked for. The fault is counted and checked after logging,
  // so a failing read still appears in calls() and leaves the caller's cursors untouched.
  std::string call = "getCurrentPosition";
  if (playCursor) call += " play";
  if (writeCursor) call += " write";
  system_.log(call);
  if (system_.nextPositionReadFails()) return soundBufferLost;
  return buffer_.getCurrentPosition(playCursor, writeCursor);
}

SoundResult CaptureSoundBuffer::lock(uint32_t offset, uint32_t bytes, void** first,
                                     uint32_t* firstBytes, void** second, uint32_t* secondBytes,
                                     uint32_t flags) {
  char call[128];
  // The line records whether the caller offered a second region ("both") or only the first; the
  // lock fault is checked after logging.
  std::snprintf(call, sizeof call, "lock %" PRIu32 " %" PRIu32 " %s flags=%" PRIu32, offset, bytes,
                second ? "both" : "first-only", flags);
  system_.log(call);
  if (system_.nextLockFails()) return soundBufferLost;
  return buffer_.lock(offset, bytes, first, firstBytes, second, secondBytes, flags);
}

SoundResult CaptureSoundBuffer::unlock(void* first, uint32_t firstBytes, void* second,
                                       uint32_t secondBytes) {
  // Regions are logged as offsets from the buffer's start, -1 for a null pointer, so the lines do
  // not depend on where memory lies.
  const auto* base = buffer_.bytes().data();
  auto at = [base](void* p) -> long {
    return p ? static_cast<long>(static_cast<const uint8_t*>(p) - base) : -1;
  };
  char call[128];
  std::snprintf(call, sizeof call, "unlock @%ld %" PRIu32 " @%ld %" PRIu32, at(first), firstBytes,
                at(second), secondBytes);
  system_.log(call);
  return buffer_.unlock(first, firstBytes, second, secondBytes);
}

SoundResult CaptureSoundBuffer::play(uint32_t reserved, uint32_t priority, uint32_t flags) {
  char call[96];
  std::snprintf(call, sizeof call, "play %" PRIu32 " %" PRIu32 " %" PRIu32, reserved, priority,
                flags);
  system_.log(call);
  // A play fault returns before buffer_.play, so the buffer stays stopped; otherwise a non-failing
  // code set in faults.play is passed back in place of the buffer's own success.
  if (soundFailed(system_.faults.play)) return system_.faults.play;
  const SoundResult result = buffer_.play(flags);
  return soundFailed(result) ? result : system_.faults.play;
}

void CaptureSoundBuffer::advance(uint32_t bytes) {
  // heard_ is grown first, and the buffer writes the bytes it passes into the new tail.
  const size_t start = heard_.size();
  heard_.resize(start + bytes);
  buffer_.advance(bytes, heard_.data() + start);
}

}  // namespace tickwave
