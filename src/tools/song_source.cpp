// Where a command's song comes from: a file named on the command line or the built-in image.
#include "tools/song_source.h"

#include <cstdio>

#include "assets.h"
#include "builtin_song_text.h"
#include "compose/compiled_song.h"
#include "song/song_reader.h"
#include "songtext/file_bytes.h"
#include "songtext/song_image_codec.h"
#include "songtext/song_text_format.h"
#include "songtext/song_warnings.h"
#include "tools/file_kind.h"

namespace tickwave {

// The built-in song and any file pass through the same checks below. A song text is recognised by
// its bytes, not by the path's extension.
std::optional<SongSource> loadSongSource(const std::string& path, std::string& error) {
  SongSource source;
  if (path.empty()) {
    source.name = "built-in song";
    source.image.assign(builtinSong, builtinSong + builtinSong_size);
    // The bars of the text it was compiled from.
    const std::string_view text(reinterpret_cast<const char*>(builtinSongText),
                                builtinSongText_size);
    // Only the timing is taken from compiling the built-in text; the image stays the embedded
    // bytes.
    source.timing = compileSongText(text, "built-in song").timing;
  } else {
    source.name = path;
    std::string bytes;
    if (!readFileBytes(path, bytes, error)) return std::nullopt;
    source.image.assign(bytes.begin(), bytes.end());
  }
  // A text is compiled here, and the caller receives the compiled image in place of the text, with
  // the timing from the same compile. It returns before the image checks, which apply only to
  // bytes that are not a text.
  if (isSongText(source.image.data(), source.image.size())) {
    const std::string_view chars(reinterpret_cast<const char*>(source.image.data()),
                                 source.image.size());
    CompiledSong compiled = compileSongImage(chars, source.name);
    const CompileResult& result = compiled.result;
    if (!result.ok()) {
      // One line: the first error, which names the file, line and column.
      error = result.errors[0].toString();
      if (result.errors.size() > 1) {
        error += " (and " + std::to_string(result.errors.size() - 1) +
                 " more; tickwave compile lists them all)";
      }
      return std::nullopt;
    }
    // Warnings are printed but never fail the load.
    for (const CompileError& w : result.warnings)
      std::fprintf(stderr, "%s\n", w.toString().c_str());
    // A text can compile without errors and still yield an image with a problem, so this is
    // checked apart from result.ok().
    if (!compiled.ok()) {
      error = source.name + ": " + compiled.imageProblem;
      return std::nullopt;
    }
    source.image = std::move(compiled.image);
    source.timing = result.timing;
    return source;
  }
  // Other recognised file kinds are named before the image check, so the message says what the
  // file is instead of reporting a structural fault.
  if (const auto kind = knownFileKind(source.image)) {
    error = source.name + ": not a song: this looks like " + std::string(*kind) + " file";
    return std::nullopt;
  }
  const std::string problem = checkSongImage(source.image.data(), source.image.size());
  if (!problem.empty()) {
    error = source.name + ": not a song image: " + problem;
    return std::nullopt;
  }
  // The image is decoded only to find warnings. It still loads whatever they say, and its timing
  // stays empty.
  const SongData song = decodeSongImage(source.image.data(), source.image.size());
  for (const std::string& w : findImageWarnings(song))
    std::fprintf(stderr, "%s: %s\n", source.name.c_str(), w.c_str());
  return source;
}

}  // namespace tickwave
