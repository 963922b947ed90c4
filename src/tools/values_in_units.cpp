// A decompiled song text with its parameter values written in their units.
#include "tools/values_in_units.h"

#include <sstream>

#include "params/param_meaning.h"
#include "songtext/song_compiler.h"
#include "songtext/song_decompiler.h"

namespace tickwave {

namespace {

// The parameter's index, or -1 for a word that names none.
int paramNamed(std::string_view word) {
  for (int i = 0; i < paramCount; ++i)
    if (paramNames[i] == word) return i;
  return -1;
}

// The value in its unit when that reads back to the byte; else the byte.
std::string valueWord(ParamId id, uint8_t byte, const InstrumentParams& block) {
  if (paramMeaning(id).unit == ParamUnit::Number) return std::to_string(byte);
  const std::string text = paramValueText(id, byte, block);
  const auto back = paramByteFromText(id, text, BareNumber::Byte, block);
  return back && back->byte == byte ? text : std::to_string(byte);
}

// Rewrites the value after each parameter name in a line of space-separated
// words, up to a comment or a quoted name; `set` words in a track and pairs in
// an instrument block alike.
std::string rewriteLine(const std::string& line, const InstrumentParams& block) {
  std::string out;
  size_t i = 0;
  int pending = -1;  // the parameter named by the last word
  while (i < line.size()) {
    const size_t start = line.find_first_not_of(' ', i);
    out.append(line, i, (start == std::string::npos ? line.size() : start) - i);
    if (start == std::string::npos) break;
    if (line[start] == '#' || line[start] == '"') {  // a comment or a name: as it is
      out.append(line, start);
      break;
    }
    const size_t end = std::min(line.find(' ', start), line.size());
    const std::string word = line.substr(start, end - start);
    const bool isByte = !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
    if (pending >= 0 && isByte && word.size() <= 3 && std::stoi(word) <= 255) {
      out += valueWord(static_cast<ParamId>(pending), static_cast<uint8_t>(std::stoi(word)), block);
      pending = -1;
    } else {
      out += word;
      pending = paramNamed(word);
    }
    i = end;
  }
  return out;
}

}  // namespace

std::string decompileSongInUnits(const SongData& song) {
  const std::string bytes = decompileSong(song);
  std::istringstream in(bytes);
  std::string out;
  std::string line;
  int instrument = -1;  // the channel whose block is being read
  bool verbatim = false;
  while (std::getline(in, line)) {
    if (line.rfind("instrument ", 0) == 0) instrument = std::stoi(line.substr(11));
    if (line.rfind("  stream ", 0) == 0) verbatim = true;
    if (line == "end") {
      instrument = -1;
      verbatim = false;
    }
    const bool rewrite = !verbatim && line.rfind("instrument ", 0) != 0 && line.rfind("#", 0) != 0;
    const InstrumentParams& block = instrument >= 0 ? song.params[instrument] : defaultParams;
    out += (rewrite ? rewriteLine(line, block) : line) + "\n";
  }
  // Only a text that compiles back to the very same song is worth giving.
  const CompileResult back = compileSongText(out, "decompiled song");
  return back.ok() && back.song == song ? out : bytes;
}

std::string paramsInUnits(const InstrumentParams& params) {
  std::string text;
  for (int i = 1; i < paramCount; ++i) {
    if (params[i] == defaultParams[i]) continue;
    const auto id = static_cast<ParamId>(i);
    text += "  " + std::string(paramNames[i]) + " " + paramValueText(id, params[i], params);
  }
  return text;
}

}  // namespace tickwave
