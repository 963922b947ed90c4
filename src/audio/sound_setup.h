// Opens the sound device, makes and clears the looping buffer, starts the streaming thread.
#pragma once

#include <cstdint>
#include <functional>

#include "audio/sound_output.h"
#include "platform/window_system.h"

namespace tickwave {

class SampleConverter;

// Runs on the main thread at start-up; prints a status line for each step and
// goes on without sound when the device or the buffer cannot be made. The
// window may be null.
void setUpSound(SoundOutput& output, SampleConverter& converter, WindowHandle window);
// The same with any source of samples: fill writes two samples (left, right)
// per frame, on the streaming thread under engineLock.
void setUpSound(SoundOutput& output, std::function<void(int16_t*, int32_t)> fill,
                WindowHandle window);

// Returns 1 when the buffer exists, 0 when its creation failed.
int createSoundBuffer(SoundOutput& output);

// The streaming thread's first act: starts the buffer playing in a loop and
// prints the result.
void startPlayback(SoundOutput& output);

// The line startPlayback prints for a result of play: the name of one of the
// four errors it tells apart, "OK\n" for anything else.
const char* playResultLine(SoundResult result);

}  // namespace tickwave
