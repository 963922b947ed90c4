// tickwave_songc: compiles a song text into a song image. The build runs it to
// make the built-in song; it needs nothing but the standard library, so a cross
// build can run a copy built for the build machine.
#include <cstdio>
#include <string>

#include "songtext/file_bytes.h"
#include "songtext/song_compiler.h"
#include "songtext/song_image_codec.h"

int main(int argc, char** argv) {
  if (argc != 4 || std::string(argv[2]) != "-o") {
    std::fprintf(stderr, "usage: tickwave_songc SONG.twsong -o SONG.bin\n");
    return 2;
  }
  const std::string input = argv[1];
  const std::string output = argv[3];
  std::string text;
  std::string error;
  if (!tickwave::readFileBytes(input, text, error)) {
    std::fprintf(stderr, "tickwave_songc: %s\n", error.c_str());
    return 1;
  }
  const tickwave::CompileResult result = tickwave::compileSongText(text, input);
  for (const tickwave::CompileError& e : result.errors)
    std::fprintf(stderr, "%s\n", e.toString().c_str());
  if (!result.ok()) return 1;
  const std::vector<uint8_t> image = tickwave::encodeSongImage(result.song);
  if (!tickwave::writeFileBytes(output, std::string(image.begin(), image.end()), error)) {
    std::fprintf(stderr, "tickwave_songc: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
