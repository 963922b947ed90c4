// libFuzzer entry: song images from anywhere, loaded and played.
#include <cstddef>
#include <cstdint>

#include "song_fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tickwave::fuzzSongImage(data, size);
  return 0;
}
