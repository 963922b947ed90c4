// A song image as a C header: the bytes as an array a program compiles in, with their count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tickwave {

// Whether name can name the array in C: a letter or '_', then letters, digits and '_'.
bool isCIdentifier(const std::string& name);

// The header text: a comment naming the song, then
//   #define NAME_size SIZE
//   static const unsigned char NAME[SIZE] = {...};
// sixteen bytes a line, for tickwave_load(engine, NAME, NAME_size).
std::string songHeader(const std::vector<uint8_t>& image, const std::string& name,
                       const std::string& songName);

}  // namespace tickwave
