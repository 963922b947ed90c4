// Writes the benchmark songs as song image files into the folder given.
#include <cstdio>
#include <fstream>
#include <string>

#include "bench_songs.h"

int main(int argc, char** argv) {
  // Takes exactly one argument, the folder; any other count prints the usage and exits with 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  // Joins the folder and the file name with a slash and writes the song image bytes raw, in binary
  // mode.
  const auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  };
  write("heaviest.bin", tickwave::bench::heaviestSong());
  write("full-tables.bin", tickwave::bench::fullTablesSong());
  return 0;
}
