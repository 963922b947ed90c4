// tickwave.exe: the player with the built-in song on the Win32 window manager and DirectSound,
// and the composer's tools as the Linux program's subcommands.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/player.h"
#include "assets.h"
#include "platform/win32/win32_platform.h"
#include "song/song_reader.h"
#include "tools/command_line.h"

namespace {

// What tickwave.exe does without a command, also when double-clicked.
int playBuiltinSong() {
  // Unbuffered, so that every status line shows at once, also those without a
  // newline and also when the output goes to a pipe or a file.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  // The build compiled the song and checked it; this only guards against a
  // broken build.
  const std::string problem =
      tickwave::checkSongImage(tickwave::builtinSong, tickwave::builtinSong_size);
  if (!problem.empty()) {
    std::fprintf(stderr, "tickwave: the built-in song is damaged: %s\n", problem.c_str());
    return 1;
  }
  tickwave::Platform services = tickwave::startWin32Platform();
  return tickwave::runPlayer(services, tickwave::builtinSong);
}

std::string utf8Text(const wchar_t* text) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes > 0 ? bytes : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), bytes, nullptr, nullptr);
  utf8.pop_back();  // the terminating zero
  return utf8;
}

// The commands with their arguments as UTF-8 text (any file name, whatever the ANSI code page),
// their output shown as UTF-8 in the console while they run.
int runCommand(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(utf8Text(argv[i]));
  std::vector<char*> utf8Argv;
  for (std::string& argument : arguments) utf8Argv.push_back(argument.data());
  utf8Argv.push_back(nullptr);
  const UINT consolePage = GetConsoleOutputCP();
  if (consolePage != 0) SetConsoleOutputCP(CP_UTF8);
  const int code = tickwave::runCommandLine(argc, utf8Argv.data(), playBuiltinSong);
  if (consolePage != 0) SetConsoleOutputCP(consolePage);
  return code;
}

}  // namespace

// The wide entry (-municode): the arguments as Windows holds them, in UTF-16.
extern "C" int wmain(int argc, wchar_t** argv) {
  return argc <= 1 ? playBuiltinSong() : runCommand(argc, argv);
}
