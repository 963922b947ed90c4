// Song text to SongData.
#include "songtext/song_compiler.h"

#include "songtext/diagnostics.h"
#include "songtext/song_expander.h"
#include "songtext/song_parser.h"

namespace tickwave {

CompileResult compileSongText(std::string_view text, const std::string& fileName) {
  Diagnostics diagnostics(fileName);
  const SongSyntax syntax = parseSongText(text, diagnostics);
  CompileResult result;
  // After parse errors the expander only checks the patterns that were read;
  // it lays out events for a text without errors.
  result.song = expandSong(syntax, diagnostics);
  result.errors = diagnostics.sorted();
  result.timing = songTiming(syntax);
  return result;
}

}  // namespace tickwave
