// The bytes and cursor of a looping sound buffer, with the lock rules every sound layer shares.
#include "platform/shared/looping_buffer.h"

#include <algorithm>
#include <cstring>

namespace tickwave {

SoundResult checkBufferDescription(const BufferDescription& d) {
  if (d.size != sizeof(BufferDescription) || !d.format || d.reserved != 0) {
    return soundInvalidParam;
  }
  const WaveFormat& f = *d.format;
  if (f.formatTag != waveFormatPcm || f.channels == 0 || f.bitsPerSample == 0 ||
      f.bitsPerSample % 8 != 0 || f.blockAlign != f.channels * f.bitsPerSample / 8 ||
      f.averageBytesPerSecond != f.samplesPerSecond * f.blockAlign) {
    return soundBadFormat;
  }
  constexpr uint32_t largestBuffer = 0x0FFF'FFFF;
  if (d.bufferBytes < 4 || d.bufferBytes > largestBuffer || d.bufferBytes % f.blockAlign != 0) {
    return soundInvalidParam;
  }
  return soundOk;
}

SoundResult LoopingBuffer::setCurrentPosition(uint32_t playCursor) {
  if (playCursor >= size()) return soundInvalidParam;
  playCursor_ = playCursor;
  return soundOk;
}

SoundResult LoopingBuffer::getCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor) const {
  if (playCursor) *playCursor = playCursor_;
  if (writeCursor) *writeCursor = playCursor_;
  return soundOk;
}

SoundResult LoopingBuffer::lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstBytes,
                                void** second, uint32_t* secondBytes, uint32_t flags) {
  if (!first || !firstBytes || (second == nullptr) != (secondBytes == nullptr)) {
    return soundInvalidParam;
  }
  // The write cursor equals the play cursor, so lockFromWriteCursor starts the lock at the play
  // cursor and ignores the offset given.
  if (flags & lockFromWriteCursor) offset = playCursor_;
  if (flags & lockEntireBuffer) bytes = size();
  // This check runs after the flags are applied, so lockEntireBuffer replaces any bytes count,
  // even 0 or one too large.
  if (offset >= size() || bytes == 0 || bytes > size()) return soundInvalidParam;
  // One lock at a time is all the player needs; a second is refused.
  if (locked_) return soundInvalidCall;

  // The lock splits at the end. With size 100, offset 80 and bytes 50, the first region is 20
  // bytes at 80 and the second is 30 bytes at 0. When no second pointer is given, the lock ends at
  // 20 bytes.
  const uint32_t toEnd = size() - offset;
  lockedFirst_ = bytes_.data() + offset;
  lockedFirstBytes_ = std::min(bytes, toEnd);
  lockedSecond_ = nullptr;
  lockedSecondBytes_ = 0;
  if (second && bytes > toEnd) {
    lockedSecond_ = bytes_.data();
    lockedSecondBytes_ = bytes - toEnd;
  }
  *first = lockedFirst_;
  *firstBytes = lockedFirstBytes_;
  if (second) {
    *second = lockedSecond_;
    *secondBytes = lockedSecondBytes_;
  }
  locked_ = true;
  return soundOk;
}

SoundResult LoopingBuffer::unlock(void* first, uint32_t firstBytes, void* second,
                                  uint32_t secondBytes) {
  if (!locked_) return soundInvalidCall;
  // Unlock accepts only the exact regions the lock handed out. They are stored so they can be
  // compared here.
  if (first != lockedFirst_ || firstBytes != lockedFirstBytes_ || second != lockedSecond_ ||
      secondBytes != lockedSecondBytes_) {
    return soundInvalidParam;
  }
  locked_ = false;
  return soundOk;
}

// The cursor is not reset, so play resumes from wherever it stands. After a one-shot buffer ends,
// that is 0.
SoundResult LoopingBuffer::play(uint32_t flags) {
  playing_ = true;
  looping_ = (flags & playLooping) != 0;
  return soundOk;
}

void LoopingBuffer::advance(uint32_t count, uint8_t* out) {
  while (count > 0) {
    if (!playing_) {
      std::memset(out, 0, count);
      return;
    }
    // n stops at the buffer's end. With size 100, cursor 90 and count 30, 10 bytes are copied and
    // the cursor wraps to 0. A looping buffer then copies 20 more. A one-shot buffer stops, and
    // the memset branch fills the last 20 bytes with zeros.
    const uint32_t n = std::min(count, size() - playCursor_);
    std::memcpy(out, bytes_.data() + playCursor_, n);
    out += n;
    count -= n;
    playCursor_ += n;
    if (playCursor_ == size()) {
      playCursor_ = 0;
      if (!looping_) playing_ = false;
    }
  }
}

}  // namespace tickwave
