// File names as the program holds them, UTF-8 text, and as the file system takes them: the bytes
// themselves on Linux, UTF-16 on Windows, whose narrow file functions take the ANSI code page
// instead and so cannot open every name.
#pragma once

#include <filesystem>
#include <string>

namespace tickwave {

inline std::filesystem::path utf8Path(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8Text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace tickwave
