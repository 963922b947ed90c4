// A song image as a C header: the bytes as an array a program compiles in, with their count.
#include "tools/song_header.h"

#include <cctype>
#include <cstdio>

namespace tickwave {

bool isCIdentifier(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (const char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

std::string songHeader(const std::vector<uint8_t>& image, const std::string& name,
                       const std::string& songName) {
  const std::string size = std::to_string(image.size());
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The size is a macro: a static variable a program leaves unused would draw a warning in C.
  std::string text = "/* " + songName + ": a tickwave song image of " + size +
                     " bytes, written by tickwave export.\n"
                     "   tickwave_load(engine, " +
                     name + ", " + name + "_size) plays it. */\n" + "#ifndef " + upper +
                     "_H\n#define " + upper + "_H\n\n#define " + name + "_size " + size +
                     "\nstatic const unsigned char " + name + "[" + size + "] = {";
  char byte[16];
  for (size_t i = 0; i < image.size(); ++i) {
    std::snprintf(byte, sizeof byte, "%s0x%02x,", i % 16 == 0 ? "\n  " : " ", image[i]);
    text += byte;
  }
  text += "\n};\n\n#endif\n";
  return text;
}

}  // namespace tickwave
