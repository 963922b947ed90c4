// The body of the song fuzzer, shared by the libFuzzer program and the test that
// replays the inputs it once crashed on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tickwave {

// Checks the bytes as a song image; when they pass, loads them into a fresh
// engine and renders a few hundred blocks, trapping on a non-finite sample.
void fuzzSongImage(const uint8_t* data, size_t size);

}  // namespace tickwave
