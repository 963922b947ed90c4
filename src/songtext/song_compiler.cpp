// Song text to SongData.
#include "songtext/song_compiler.h"

#include "songtext/diagnostics.h"
#include "songtext/song_expander.h"
#include "songtext/song_parser.h"
#include "songtext/song_warnings.h"

namespace tickwave {

CompileResult compileSongText(std::string_view text, const std::string& fileName) {
  Diagnostics diagnostics(fileName);
  const SongSyntax syntax = parseSongText(text, diagnostics);
  CompileResult result;
  // After parse errors the expander only checks the patterns that were read;
  // it lays out events for a text without errors.
  SongEnds ends;
  result.song = expandSong(syntax, diagnostics, &ends);
  result.errors = diagnostics.sorted();
  if (result.ok()) result.warnings = findSongWarnings(syntax, result.song, ends, fileName);
  result.timing = songTiming(syntax);
  return result;
}

}  // namespace tickwave
