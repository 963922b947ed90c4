// Writes the fuzzer's seed corpus: the built-in song and the fixture songs.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "assets.h"
#include "support/fixture_songs.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir + "/" + name + ".bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  };
  write("builtin", std::vector<uint8_t>(tickwave::builtinSong,
                                        tickwave::builtinSong + tickwave::builtinSong_size));
  for (const auto& fixture : tickwave::testing::fixtureSongs())
    write(fixture.name, fixture.song.image());
  return 0;
}
