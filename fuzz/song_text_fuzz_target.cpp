// The body of the song text fuzzer: compile, check, decompile, compile again.
#include "song_text_fuzz_target.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "song/song_reader.h"
#include "songtext/diagnostics.h"
#include "songtext/song_compiler.h"
#include "songtext/song_decompiler.h"
#include "songtext/song_image_codec.h"

namespace tickwave {

void fuzzSongText(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const CompileResult result = compileSongText(text, "fuzz.twsong");
  if (!result.ok()) {
    // A text that fails to compile may report at most Diagnostics::maxErrors errors; any more
    // means that cap was not kept, so the fuzzer aborts.
    if (result.errors.size() > Diagnostics::maxErrors) std::abort();
    return;
  }
  const std::vector<uint8_t> image = encodeSongImage(result.song);
  // An empty result from checkSongImage means the image passed; any finding aborts.
  if (!checkSongImage(image.data(), image.size()).empty()) std::abort();
  const CompileResult again = compileSongText(decompileSong(result.song), "decompiled.twsong");
  if (!again.ok() || encodeSongImage(again.song) != image) std::abort();
}

}  // namespace tickwave
