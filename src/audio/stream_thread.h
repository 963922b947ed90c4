// The streaming thread: every 50 ms, refills the sound buffer behind the play cursor.
#pragma once

#include <cstdint>

#include "audio/sound_output.h"

namespace tickwave {

// The thread's entry; the parameter is the SoundOutput. Starts playback, then
// runs a pass every 50 ms until the process ends. Never returns.
void streamThread(void* output);

// One refill, under engineLock: reads the play cursor, converts as many frames
// as it has moved past the write position (at least 32, else nothing) and
// copies them in.
void streamPass(SoundOutput& output);

// Moves bytes from the start of the staging area into the sound buffer at the
// write position, the part past the buffer's end to its start. Returns 0 when
// copied, 1 when the lock failed and nothing was copied.
int copyToSoundBuffer(SoundOutput& output, uint32_t bytes);

}  // namespace tickwave
