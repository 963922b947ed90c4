// Song text to SongData.
#include "songtext/song_compiler.h"

#include "songtext/diagnostics.h"
#include "songtext/song_expander.h"
#include "songtext/song_parser.h"
#include "songtext/song_resolver.h"
#include "songtext/song_text_format.h"
#include "songtext/song_warnings.h"

namespace tickwave {

CompileResult compileSongText(std::string_view text, const std::string& fileName) {
  CompileResult result;
  if (text.size() > maxSongTextBytes) {
    result.errors.push_back({fileName, {1, 1}, tooLargeMessage(text.size())});
    return result;
  }
  Diagnostics diagnostics(fileName);
  SongSyntax syntax = parseSongText(text, diagnostics);
  // After parse errors the resolver only checks the patterns that were read;
  // the expander lays out events for a text without errors.
  const ResolvedSong resolved = resolveSong(syntax, diagnostics);
  SongEnds ends;
  result.song = expandSong(syntax, resolved, diagnostics, &ends);
  result.errors = diagnostics.sorted();
  if (result.ok()) result.warnings = findSongWarnings(syntax, result.song, ends, fileName);
  result.timing = songTiming(syntax);
  return result;
}

}  // namespace tickwave
