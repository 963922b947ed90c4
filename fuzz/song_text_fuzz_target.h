// The body of the song text fuzzer, shared by the libFuzzer program and the
// test that replays the inputs it once failed on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tickwave {

// Compiles the bytes as a song text. A text that compiles must make an image
// that passes checkSongImage, and decompile to a text that compiles to the
// same image; anything else aborts.
void fuzzSongText(const uint8_t* data, size_t size);

}  // namespace tickwave
