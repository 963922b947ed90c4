// Whole files in and out, for the tools that read song texts and write images.
#pragma once

#include <string>

namespace tickwave {

// Reads the whole file into bytes. On failure returns false and sets error to
// "PATH: cannot open the file" or "PATH: cannot read the file".
bool readFileBytes(const std::string& path, std::string& bytes, std::string& error);

// Writes bytes as the whole file. On failure returns false and sets error.
bool writeFileBytes(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace tickwave
