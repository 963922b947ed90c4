// Writes the golden renders' fixture songs, and the heaviest load, as song images into a folder,
// for the Windows program to render: one line "NAME SECONDS" on standard output for each, the
// image in FOLDER/NAME.bin.
// Usage: tickwave_write_fixture_songs FOLDER
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/fixture_songs.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tickwave_write_fixture_songs FOLDER\n");
    return 2;
  }
  std::vector<tickwave::testing::FixtureSong> songs = tickwave::testing::fixtureSongs();
  songs.push_back(tickwave::testing::heaviestLoad());
  for (const tickwave::testing::FixtureSong& song : songs) {
    const std::vector<uint8_t> image = song.song.image();
    const std::string path = std::string(argv[1]) + "/" + song.name + ".bin";
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    if (!file) {
      std::fprintf(stderr, "%s: cannot write the file\n", path.c_str());
      return 1;
    }
    std::printf("%s %g\n", song.name.c_str(), song.seconds);
  }
  return 0;
}
