// tickwave export: a song as a C header whose array holds the song's image byte for byte.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "assets.h"
#include "cli/command_line_test.h"

namespace tickwave {
namespace {

class ExportCommand : public testing::CommandLineTest {};

// The bytes of the header's array, and the size its macro gives.
std::vector<uint8_t> arrayBytes(const std::string& header, const std::string& name, long& size) {
  // size stays -1 when the header has no #define for the name, so a missing macro fails the size
  // check.
  std::smatch m;
  size = -1;
  if (std::regex_search(header, m, std::regex("#define " + name + "_size ([0-9]+)\n")))
    size = std::stol(m[1]);
  std::vector<uint8_t> bytes;
  // The array runs from its declaration to the first }; after it; each 0xNN in that span is one
  // byte, and only lowercase hex digits are matched.
  const size_t start = header.find("unsigned char " + name + "[");
  const std::string body = header.substr(start, header.find("};", start) - start);
  const std::regex hex("0x([0-9a-f]{2})");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), hex); it != std::sregex_iterator();
       ++it)
    bytes.push_back(static_cast<uint8_t>(std::stoi((*it)[1], nullptr, 16)));
  return bytes;
}

TEST_F(ExportCommand, ArrayHoldsTheSongImage) {
  struct Case {
    std::string args;
    std::string name;
    std::string image;  // the file holding the image expected, or "" for the built-in song
  };
  write("song.twsong",
        std::string("tickwave song 1\ntempo 120 bpm\ntrack 3\n  C-2:4 D-2:2\nend\n"));
  ASSERT_EQ(run("compile song.twsong -o song.bin").status, 0);
  // With no song given, export uses the built-in song and the name tickwave_song; a text and its
  // compiled image must give the same bytes.
  const Case cases[] = {
      {"export -o out.h", "tickwave_song", ""},
      {"export song.twsong -o out.h --name intro_tune", "intro_tune", "song.bin"},
      {"export song.bin -o out.h --name _2", "_2", "song.bin"},
  };
  for (const Case& c : cases) {
    const testing::Outcome result = run(c.args);
    ASSERT_EQ(result.status, 0) << c.args << result.err;
    // An empty image field stands for the built-in song, taken from the linked assets.
    const std::string image = c.image.empty()
                                  ? std::string(builtinSong, builtinSong + builtinSong_size)
                                  : read(dir / c.image);
    long size = 0;
    const std::vector<uint8_t> bytes = arrayBytes(read(dir / "out.h"), c.name, size);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), image) << c.args;
    // The size macro must equal the byte count.
    EXPECT_EQ(size, static_cast<long>(image.size())) << c.args;
  }
}

TEST_F(ExportCommand, RefusesABadNameOrSong) {
  // 900 zero bytes, too short to be a song image.
  write("short.bin", std::string(900, '\0'));
  // A name may not start with a digit or hold a hyphen; _2 above shows that a leading underscore
  // is allowed.
  const std::pair<std::string, std::string> cases[] = {
      {"export -o out.h --name 2nd", "tickwave export: --name 2nd is not a C name"},
      {"export -o out.h --name my-song", "tickwave export: --name my-song is not a C name"},
      {"export short.bin -o out.h",
       "tickwave export: short.bin: not a song image: song image is 900 bytes, cut short in the "
       "instrument names"},
  };
  for (const auto& [args, message] : cases) {
    const testing::Outcome result = run(args);
    EXPECT_EQ(result.status, 1) << args;
    // rfind at 0 checks that stderr begins with the message; more text may follow it.
    EXPECT_EQ(result.err.rfind(message, 0), 0u) << result.err;
    // A refused export writes no header.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.h")) << args;
  }
}

}  // namespace
}  // namespace tickwave
