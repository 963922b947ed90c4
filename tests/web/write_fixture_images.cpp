// Writes the golden renders' fixture songs and the heaviest load as song images,
// for the web tests to render in node and in the browser beside the native
// renderer: DIR/NAME.bin for each, and DIR/fixtures.txt with a line "NAME SECONDS"
// for each (the seconds its golden render plays).
// Usage: tickwave_write_fixture_images DIR
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/fixture_songs.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tickwave_write_fixture_images DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::vector<tickwave::testing::FixtureSong> songs = tickwave::testing::fixtureSongs();
  songs.push_back(tickwave::testing::heaviestLoad());
  std::ofstream list(dir + "/fixtures.txt");
  for (const tickwave::testing::FixtureSong& song : songs) {
    const std::vector<uint8_t> image = song.song.image();
    std::ofstream file(dir + "/" + song.name + ".bin", std::ios::binary);
    file.write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    list << song.name << ' ' << song.seconds << '\n';
    if (!file || !list) {
      std::fprintf(stderr, "tickwave_write_fixture_images: cannot write %s\n", dir.c_str());
      return 1;
    }
  }
  return 0;
}
