// Whole files in and out.
#include "songtext/file_bytes.h"

#include <fstream>
#include <iterator>

#include "platform/utf8_path.h"

namespace tickwave {

bool readFileBytes(const std::string& path, std::string& bytes, std::string& error) {
  std::ifstream file(utf8Path(path), std::ios::binary);
  if (!file) {
    error = path + ": cannot open the file";
    return false;
  }
  // Reading to the end of the file sets eof and fail but not bad, so only bad marks a read error.
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (file.bad()) {
    error = path + ": cannot read the file";
    return false;
  }
  return true;
}

bool writeFileBytes(const std::string& path, const std::string& bytes, std::string& error) {
  // Truncating an existing file means no old bytes remain past the new end.
  std::ofstream file(utf8Path(path), std::ios::binary | std::ios::trunc);
  if (!file) {
    error = path + ": cannot create the file";
    return false;
  }
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a failed write or flush shows in the stream state checked next.
  file.close();
  if (!file) {
    error = path + ": cannot write the file";
    return false;
  }
  return true;
}

}  // namespace tickwave
