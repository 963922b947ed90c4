// The tickwave program run as a user runs it, for the command-line tests: in a folder of the
// test's own, with its output, error stream and exit status kept.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tickwave::testing {

struct Outcome {
  int status = -1;  // the exit status; -1 when the program did not exit
  std::string out;
  std::string err;
};

// A folder of the test's own, made before each test and removed after it, in
// which tickwave (TICKWAVE_EXE) runs: its messages name files as the test gave
// them, and a relative output file lands there.
class CommandLineTest : public ::testing::Test {
 protected:
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("tickwave-" +
       std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
       "-" + std::to_string(::getpid()) + "-" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());

  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Runs `tickwave args` through the shell, in dir.
  Outcome run(const std::string& args) {
    const std::string command =
        "cd '" + dir.string() + "' && " + TICKWAVE_EXE + " " + args + " 2>tickwave-stderr.txt";
    Outcome result;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
      result.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = read(dir / "tickwave-stderr.txt");
    return result;
  }

  std::filesystem::path write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = dir / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::filesystem::path write(const std::string& name, const std::vector<uint8_t>& bytes) {
    return write(name, std::string(bytes.begin(), bytes.end()));
  }
  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

// The 16-bit samples of an audio file, both sides interleaved; none when it does not open.
inline std::vector<short> readAudio(const std::filesystem::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return {};
  std::vector<short> samples(static_cast<size_t>(info.frames) * info.channels);
  sf_readf_short(file, samples.data(), info.frames);
  sf_close(file);
  return samples;
}

}  // namespace tickwave::testing
