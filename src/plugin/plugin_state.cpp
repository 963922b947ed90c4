// The plugin's state as song text: the sixteen instruments, readable and pasteable into a song.
#include "plugin/plugin_state.h"

#include <string>

#include "songtext/song_compiler.h"
#include "songtext/song_decompiler.h"

namespace tickwave {

std::string instrumentsToText(const Instruments& instruments) {
  SongData song;
  song.params = instruments.params;
  song.names = instruments.names;
  return decompileSong(song);
}

bool instrumentsFromText(std::string_view text, Instruments& instruments, std::string& message) {
  if (text.size() > maxStateBytes) {
    message = "state: the state is " + std::to_string(text.size()) +
              " bytes; a state holds at most " + std::to_string(maxStateBytes) + " bytes (1 MiB)";
    return false;
  }
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    message = "state: the state is empty; it must be a song text";
    return false;
  }
  const CompileResult result = compileSongText(text, "state");
  if (!result.ok()) {
    message = result.errors.front().toString();
    return false;
  }
  instruments.params = result.song.params;
  instruments.names = result.song.names;
  return true;
}

}  // namespace tickwave
