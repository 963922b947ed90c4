// The body of the MIDI file fuzzer, shared by the libFuzzer program and the
// test that replays the inputs it once failed on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tickwave {

// Imports the bytes as a MIDI file as `tickwave import` does: read, mapped to
// a song, written as a song text. A file that fails must say why; a song that
// imports must make an image that passes checkSongImage, and a text that
// compiles to it. Anything else aborts.
void fuzzMidiFile(const uint8_t* data, size_t size);

}  // namespace tickwave
