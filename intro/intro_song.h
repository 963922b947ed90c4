// The intro's song: the built-in song on the plain engine, as 16-bit stereo frames.
#pragma once

#include <cstdint>

namespace tickwave::intro {

// Computes the tables, makes the engine and loads the built-in song (checked when it was built),
// not started: until startSong the engine renders silence.
void loadSong();
// The song from its first tick, on a block boundary; call under the lock fillSamples runs under.
void startSong();
void stopSong();
// Writes frames frames, left then right: the engine output x 10,000,000, truncated toward zero
// and held to 16 bits, as `tickwave render` writes it.
void fillSamples(int16_t* out, int32_t frames);

}  // namespace tickwave::intro
