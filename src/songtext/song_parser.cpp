// The song text parser: header, tempo, instrument, pattern and track blocks.
#include "songtext/song_parser.h"

#include <charconv>
#include <limits>
#include <string>

#include "params/param_meaning.h"
#include "songtext/note_name.h"
#include "songtext/presets.h"
#include "songtext/song_text_format.h"
#include "songtext/spelling.h"
#include "songtext/tempo_map.h"
#include "songtext/text_lexer.h"

namespace tickwave {

namespace {

// Together with int32Max, bounds the ticks and counts of streams given event by event.
constexpr int64_t int32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t int32Max = std::numeric_limits<int32_t>::max();

std::string quoted(std::string_view text) {
  std::string out = "\"";
  out += text;
  return out + '"';
}

// A leading '+' is dropped before parsing. Text longer than 19 characters is refused without
// parsing, and from_chars rejects overflow and trailing characters: "+12" gives 12, while "12a"
// gives nothing.
std::optional<int64_t> parseInteger(std::string_view text) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty() || text.size() > 19) return std::nullopt;
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A plain decimal number: digits with at most one point, no sign or exponent.
std::optional<double> parseDecimal(std::string_view text) {
  int points = 0;
  int digits = 0;
  for (const char c : text) {
    if (c == '.') {
      ++points;
    } else if (c >= '0' && c <= '9') {
      ++digits;
    } else {
      return std::nullopt;
    }
  }
  if (points > 1 || digits == 0) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A letter or '_' comes first, then letters, digits, '_', '-' or '.': "bass-2.a" is accepted,
// while "2bass" is not.
bool isIdentifier(std::string_view text) {
  if (text.empty()) return false;
  const auto letter = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  };
  if (!letter(text[0])) return false;
  for (const char c : text) {
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.') return false;
  }
  return true;
}

// A linear search of paramNames, returning the position of the name found.
std::optional<uint8_t> paramIndex(std::string_view name) {
  for (int i = 0; i < paramCount; ++i) {
    if (paramNames[i] == name) return static_cast<uint8_t>(i);
  }
  return std::nullopt;
}

// A word that is the unit of some parameter: "dB", "kHz", "ms", "%".
bool isAnyUnitWord(std::string_view word) {
  for (int i = 0; i < paramCount; ++i)
    if (isParamUnitWord(static_cast<ParamId>(i), word)) return true;
  return false;
}

// The returned hint is appended directly to unknown-parameter messages.
std::string paramSuggestion(std::string_view word) {
  return didYouMean(word, {paramNames.begin(), paramNames.end()});
}

// Shaped like a note name (letter, accidental, octave digits) whatever the range.
bool hasNoteShape(std::string_view text) {
  // "C#9" and "Bb30" have the shape, while "H-3" and "C-" do not; parseNoteName decides the range
  // separately.
  if (text.size() < 3 || text[0] < 'A' || text[0] > 'G') return false;
  if (text[1] != '-' && text[1] != '#' && text[1] != 'b') return false;
  for (size_t i = 2; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

// Looks like an attempt at a note or chord rather than a keyword.
bool looksLikeNote(std::string_view text) {
  // Any ':' or '+' counts as a note, since chords and lengths use them; otherwise a word of 3 or 4
  // characters that starts with a letter and ends with a digit does. So "abc1" is reported as a
  // bad note rather than an unknown item. The first character is read, so text must not be empty.
  if (text.find(':') != std::string_view::npos || text.find('+') != std::string_view::npos) {
    return true;
  }
  const bool letter = (text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z');
  return letter && text.size() >= 3 && text.size() <= 4 && text.back() >= '0' && text.back() <= '9';
}

bool isNumber(const Token& t) {
  return !t.quoted && parseInteger(t.text).has_value();
}

// A word that can begin a pattern or track item: where reading resumes after
// an error, so that the rest of the line is still checked.
bool startsItem(const Token& t) {
  if (t.quoted) return false;
  const std::string_view w = t.text;
  for (const std::string_view keyword :
       {"at", "set", "ramp", "play", "velocity", "on", "off", "."}) {
    if (w == keyword) return true;
  }
  // ".:" followed by anything counts as a rest with a length.
  return w.rfind(".:", 0) == 0 || looksLikeNote(w);
}

SourcePos offsetPos(SourcePos pos, size_t offset) {
  return {pos.line, pos.column + static_cast<int>(offset)};
}

// The tokens of one line, read left to right.
class LineReader {
 public:
  // peek and take require !atEnd(); last() falls back to the first token when nothing has been
  // taken yet.
  explicit LineReader(const TokenLine& line) : line_(line) {}
  bool atEnd() const { return next_ >= line_.tokens.size(); }
  const Token& peek() const { return line_.tokens[next_]; }
  const Token& take() { return line_.tokens[next_++]; }
  const Token& last() const { return line_.tokens[next_ == 0 ? 0 : next_ - 1]; }
  size_t remaining() const { return line_.tokens.size() - next_; }

 private:
  const TokenLine& line_;
  size_t next_ = 0;
};

// Reads line by line. block_ records which block the current line belongs to, song_ collects
// definitions in text order, and faults go to Diagnostics by way of fail.
class Parser {
 public:
  explicit Parser(Diagnostics& diagnostics) : d_(diagnostics) {}

  SongSyntax run(const std::vector<TokenLine>& lines) {
    // Without a valid header the result is empty. Reading stops early once Diagnostics reports
    // itself full.
    if (lines.empty() || !readHeader(lines[0])) return {};
    for (size_t i = 1; i < lines.size() && !d_.full(); ++i) readLine(lines[i]);
    // A block still open at the end of the text is reported once, at its header.
    if (block_ != Block::None) {
      d_.add(blockPos_, blockName_ + " is not closed: 'end' is missing");
    }
    return std::move(song_);
  }

 private:
  // Skip: the body of a block whose header had an error, read past up to 'end'.
  enum class Block { None, Instrument, Preset, Pattern, Track, Stream, Skip };

  // fail() reports a fault and unwinds to readLine, which skips the rest of
  // the line, or to the loop over a line's items or values, which reads on
  // after the faulty one. Nothing is thrown out of the parser.
  struct LineError {};

  [[noreturn]] void fail(SourcePos pos, std::string message) {
    d_.add(pos, std::move(message));
    throw LineError{};
  }

  const Token& need(LineReader& r, const std::string& what) {
    // The fault is placed at the last token that was read, since nothing follows it.
    if (r.atEnd()) fail(r.last().pos, "missing " + what + " after " + quoted(r.last().text));
    return r.take();
  }

  void expectWord(LineReader& r, std::string_view word) {
    const Token& t = need(r, quoted(word));
    // A quoted token never counts as a keyword, even when its text matches.
    if (t.quoted || t.text != word)
      fail(t.pos, "expected " + quoted(word) + ", found " + quoted(t.text));
  }

  void expectEnd(LineReader& r) {
    if (!r.atEnd())
      fail(r.peek().pos, "unexpected " + quoted(r.peek().text) + " at the end of the line");
  }

  int64_t integer(const Token& t, const std::string& what, int64_t low, int64_t high) {
    const auto value = t.quoted ? std::nullopt : parseInteger(t.text);
    // Worked case: "300" read as a byte fails the range test with "value 300 is outside 0 to 255",
    // while "3x" fails the parse.
    if (!value) fail(t.pos, "expected " + what + ", found " + quoted(t.text));
    if (*value < low || *value > high) {
      fail(t.pos, what + " " + t.text + " is outside " + std::to_string(low) + " to " +
                      std::to_string(high));
    }
    return *value;
  }

  uint8_t byteValue(const Token& t, const std::string& what) {
    return static_cast<uint8_t>(integer(t, what, 0, 255));
  }

  // A parameter's value: a byte, or a value in the parameter's unit ("-6 dB",
  // "1.2 kHz", "20 ms", "saw"), which reads as the nearest byte (block gives
  // the DelaySync a delay time counts with). A byte farther from the value than
  // the parameter's tolerance is warned about.
  uint8_t paramValue(LineReader& r, uint8_t index, const InstrumentParams& block) {
    const Token& t = need(r, "a value");
    // A quoted token, or an index past the named parameters, leaves no unit to read, so only a
    // plain byte is accepted.
    if (index >= paramCount || t.quoted) return byteValue(t, "value");
    const auto id = static_cast<ParamId>(index);
    std::string text = t.text;
    const std::string name(paramNames[index]);
    // The unit word is checked before the bare-number test, so "20 ms" reads as a time instead of
    // byte 20. A unit that belongs to another parameter is reported rather than left to become the
    // next pair's name.
    if (!r.atEnd() && isParamUnitWord(id, r.peek().text)) {
      text += " " + r.take().text;
    } else if (!r.atEnd() && isAnyUnitWord(r.peek().text)) {
      const Token& unit = r.take();
      fail(unit.pos, quoted(unit.text) + " is not a unit of " + name +
                         ": give a byte 0 to 255 or " + std::string(paramUnitWords(id)));
    } else if (isNumber(t)) {
      return byteValue(t, "value");
    }
    // Covers the remaining forms, such as a number with a unit or a named value like "saw". block
    // is passed so that values depending on other parameters can be worked out.
    const auto value = paramByteFromText(id, text, BareNumber::Byte, block);
    if (!value) {
      fail(t.pos, quoted(text) + " is not a value of " + name + ": give a byte 0 to 255 or " +
                      std::string(paramUnitWords(id)));
    }
    if (value->misfit > 1) {
      song_.valueWarnings.push_back(
          {t.pos, name + " " + text + " is byte " + std::to_string(value->byte) + ", " +
                      paramValueText(id, value->byte, block) + ": farther than " +
                      std::string(paramTolerance(id)) + " from it"});
    }
    return value->byte;
  }

  uint8_t param(const Token& t) {
    if (!t.quoted) {
      if (const auto index = paramIndex(t.text)) return *index;
      // Numeric indices reach all of 0 to 255, past the named parameters; param returns a byte for
      // both forms.
      if (const auto number = parseInteger(t.text)) {
        if (*number >= 0 && *number <= 255) return static_cast<uint8_t>(*number);
        fail(t.pos, "parameter index " + t.text + " is outside 0 to 255");
      }
    }
    fail(t.pos, "unknown parameter " + quoted(t.text) + paramSuggestion(t.text));
  }

  uint8_t note(const Token& t, std::string_view text, size_t offset) {
    if (const auto n = parseNoteName(text)) return *n;
    // A well-shaped name that parseNoteName refuses lies outside the range; anything else is not a
    // note name at all.
    if (hasNoteShape(text)) {
      fail(offsetPos(t.pos, offset), "note " + quoted(text) + " is outside C-1 to D#22");
    }
    fail(offsetPos(t.pos, offset), "unknown note name " + quoted(text));
  }

  bool readHeader(const TokenLine& line) {
    const auto& t = line.tokens;
    const bool magic =
        line.number == 1 && t.size() >= 2 && t[0].text == "tickwave" && t[1].text == "song";
    if (!magic) {
      d_.add({line.number, 1}, "a song text starts with the line \"" + std::string(songTextMagic) +
                                   " " + std::to_string(songTextVersion) + "\"");
      return false;
    }
    if (t.size() != 3 || t[2].text != std::to_string(songTextVersion)) {
      const SourcePos at = t.size() >= 3 ? t[2].pos : t[1].pos;
      d_.add(at, "this is song text format version " + std::to_string(songTextVersion) +
                     "; the header must read \"" + std::string(songTextMagic) + " " +
                     std::to_string(songTextVersion) + "\"");
      return false;
    }
    return true;
  }

  void readLine(const TokenLine& line) {
    LineReader r(line);
    try {
      const Token& first = r.peek();
      // 'end' is handled before any block logic, so it closes every kind of block, Skip included.
      if (!first.quoted && first.text == "end") {
        r.take();
        if (block_ == Block::None) fail(first.pos, "'end' without an open block");
        expectEnd(r);
        // Closing a stream block goes back to its track, which can then carry on with items or
        // another stream.
        block_ = block_ == Block::Stream ? Block::Track : Block::None;
        return;
      }
      if (block_ == Block::None) return readTopLevel(r);
      // Inside a stream block, tempo, instrument, preset, pattern and track are not treated as a
      // new block; there the first token must be a tick, so such a line fails as an event.
      if (!first.quoted && block_ != Block::Stream &&
          (first.text == "tempo" || first.text == "instrument" || first.text == "preset" ||
           first.text == "pattern" || first.text == "track")) {
        // A new block where the open one has no 'end': report it, then go on.
        d_.add(blockPos_, blockName_ + " is not closed: 'end' is missing");
        block_ = Block::None;
        return readTopLevel(r);
      }
      switch (block_) {
        // Lines of a block whose header failed are ignored until its 'end'.
        case Block::Skip:
          return;
        case Block::Instrument:
          return readInstrumentValues(r, song_.instruments.back().params,
                                      &song_.instruments.back().valuePos);
        case Block::Preset:
          return readInstrumentValues(r, song_.presets.back().params, nullptr);
        case Block::Pattern:
          return readItems(r, song_.patterns.back().body);
        case Block::Track:
          if (!first.quoted && first.text == "stream") return readStreamHeader(r);
          return readItems(r, song_.tracks.back().body);
        case Block::Stream:
          return readVerbatimEvent(r);
        case Block::None:
          break;
      }
    } catch (const LineError&) {
    }
  }

  void readTopLevel(LineReader& r) {
    const Token& word = r.take();
    // tempo and bar take one line each, so a fault in them needs no Skip block.
    if (!word.quoted && word.text == "tempo") return readTempo(r);
    if (!word.quoted && word.text == "bar") return readBar(r, word);
    const bool block = !word.quoted && (word.text == "instrument" || word.text == "preset" ||
                                        word.text == "pattern" || word.text == "track");
    if (block) {
      try {
        if (word.text == "instrument") return readInstrumentHeader(r, word);
        if (word.text == "preset") return readPresetHeader(r, word);
        if (word.text == "pattern") return readPatternHeader(r, word);
        return readTrackHeader(r, word);
      } catch (const LineError&) {
        // Read past the body, so that its lines are not taken for statements.
        open(Block::Skip, word.pos, word.text);
        throw;
      }
    }
    fail(word.pos, "unknown statement " + quoted(word.text) +
                       ": expected tempo, bar, instrument, preset, pattern or track");
  }

  // Two forms are accepted: "tempo N ticks per row" and "tempo B bpm [R rows per beat]", each
  // optionally followed by "from" and a position.
  void readTempo(LineReader& r) {
    const Token& amount = need(r, "a tempo");
    const Token& unit = need(r, "\"ticks\" or \"bpm\"");
    TempoDef tempo;
    tempo.pos = amount.pos;
    if (unit.text == "ticks") {
      tempo.ticksPerRow = integer(amount, "ticks per row", 1, maxTicksPerRow);
      expectWord(r, "per");
      expectWord(r, "row");
    } else if (unit.text == "bpm") {
      const auto bpm = amount.quoted ? std::nullopt : parseDecimal(amount.text);
      if (!bpm || *bpm <= 0)
        fail(amount.pos, "expected a tempo in beats per minute, found " + quoted(amount.text));
      int64_t rowsPerBeat = 4;
      // "from" marks where the optional rows-per-beat part ends and the start position begins.
      if (!r.atEnd() && r.peek().text != "from") {
        rowsPerBeat = integer(r.take(), "rows per beat", 1, 1000);
        expectWord(r, "rows");
        expectWord(r, "per");
        expectWord(r, "beat");
      }
      tempo.ticksPerRow = ticksPerRowForBpm(*bpm, rowsPerBeat);
      // The conversion can give a tick count outside the allowed range for extreme tempos, so it
      // is checked after it is made.
      if (tempo.ticksPerRow < 1 || tempo.ticksPerRow > maxTicksPerRow) {
        fail(amount.pos, "a tempo of " + amount.text + " bpm at " + std::to_string(rowsPerBeat) +
                             " rows per beat gives rows outside 1 to " +
                             std::to_string(maxTicksPerRow) + " ticks");
      }
    } else {
      fail(unit.pos, "expected \"ticks\" or \"bpm\" after the tempo, found " + quoted(unit.text));
    }
    if (!r.atEnd()) {
      expectWord(r, "from");
      tempo.fromRow = position(r);
    }
    expectEnd(r);
    // Duplicates are looked for only after the whole line has parsed, so a faulty line is never
    // compared against the others.
    for (const TempoDef& other : song_.tempos) {
      if (other.fromRow == tempo.fromRow) {
        fail(tempo.pos, "a tempo already starts at row " + std::to_string(tempo.fromRow) +
                            " (line " + std::to_string(other.pos.line) + ")");
      }
    }
    song_.tempos.push_back(tempo);
  }

  // bar ROWS rows [BEATS beats]: the song's bar, before any position in bars.
  void readBar(LineReader& r, const Token& word) {
    // A line number of 0 means no bar line has been read yet.
    if (song_.bar.pos.line != 0) {
      fail(word.pos, "the bar is already set (line " + std::to_string(song_.bar.pos.line) + ")");
    }
    // Positions in bars already read used the previous bar, so a later bar line could not change
    // them consistently.
    if (barsUsed_) fail(word.pos, "the bar must be set before the first position in bars");
    BarDef bar;
    bar.pos = word.pos;
    bar.rows = integer(need(r, "rows per bar"), "rows per bar", 1, 1'000'000);
    expectWord(r, "rows");
    if (!r.atEnd()) {
      const Token& beats = need(r, "beats per bar");
      bar.beats = integer(beats, "beats per bar", 1, bar.rows);
      expectWord(r, "beats");
      // Worked case: 12 rows with 4 beats gives 3 rows a beat, while 12 rows with 5 beats is
      // refused.
      if (bar.rows % bar.beats != 0) {
        fail(beats.pos, std::to_string(bar.rows) + " rows do not divide into " + beats.text +
                            " beats of whole rows");
      }
    } else {
      // Worked case: 16 rows gives 4 beats and 12 rows gives 3, while 6 rows gives a single beat.
      bar.beats = bar.rows % 4 == 0 ? bar.rows / 4 : 1;  // beats of four rows where they fit
    }
    expectEnd(r);
    song_.bar = bar;
  }

  int64_t checkedRow(int64_t row, const Token& t) {
    if (row < -maxRowNumber || row > maxRowNumber) {
      fail(t.pos, "row " + std::to_string(row) + " is outside " + std::to_string(-maxRowNumber) +
                      " to " + std::to_string(maxRowNumber));
    }
    return row;
  }

  // "row R" or "bar B" / "bar B.b": a row, or bar B's start (its beat b), bars
  // and beats counted from 1.
  int64_t position(LineReader& r) {
    const Token& unit = need(r, "\"row\" or \"bar\"");
    if (!unit.quoted && unit.text == "row") {
      return integer(need(r, "a row"), "row", -maxRowNumber, maxRowNumber);
    }
    if (unit.quoted || unit.text != "bar") {
      fail(unit.pos, "expected \"row\" or \"bar\", found " + quoted(unit.text));
    }
    return barRow(need(r, "a bar"));
  }

  // After "at": a row, or "bar B[.b]".
  int64_t barPosition(LineReader& r) {
    // Unlike position, a bare number after "at" is accepted as a row.
    if (!r.atEnd() && !r.peek().quoted && r.peek().text == "bar") {
      r.take();
      return barRow(need(r, "a bar"));
    }
    return integer(need(r, "a row"), "row", -maxRowNumber, maxRowNumber);
  }

  // B or B.b: the row where bar B (beat b) starts.
  int64_t barRow(const Token& t) {
    const std::string_view text = t.text;
    const size_t dot = text.find('.');
    // The bar must start with a digit and any dot must be followed by a digit, so "-2", ".3" and
    // "13." are refused before parsing.
    const bool plain = !t.quoted && !text.empty() && text[0] >= '0' && text[0] <= '9' &&
                       (dot == std::string_view::npos ||
                        (dot + 1 < text.size() && text[dot + 1] >= '0' && text[dot + 1] <= '9'));
    const auto bar = plain ? parseInteger(text.substr(0, dot)) : std::nullopt;
    const auto beat = dot == std::string_view::npos ? std::optional<int64_t>(1)
                                                    : parseInteger(text.substr(dot + 1));
    if (!bar.has_value() || !beat.has_value()) {
      fail(t.pos,
           "expected a bar such as 13 or a bar and beat such as 13.3, found " + quoted(text));
    }
    const int64_t barNumber = bar.value_or(1);
    const int64_t beatNumber = beat.value_or(1);
    if (barNumber < 1) fail(t.pos, "bars are counted from 1, found " + quoted(text));
    // Beats are checked against the bar in force so far, so a bar line must come before beat
    // positions that depend on it.
    if (beatNumber < 1 || beatNumber > song_.bar.beats) {
      fail(t.pos, "beat " + std::to_string(beatNumber) + " is outside 1 to " +
                      std::to_string(song_.bar.beats) + ", the beats of a bar");
    }
    barsUsed_ = true;
    // Huge bar numbers are sent to checkedRow with a row just past the limit before any
    // multiplication, so the product below cannot overflow.
    if (barNumber > maxRowNumber / song_.bar.rows) checkedRow(maxRowNumber + 1, t);
    // Worked case: with 16 rows and 4 beats, "13.3" gives 12*16 + 2*4 = 200, and "13" gives 192.
    return checkedRow(
        (barNumber - 1) * song_.bar.rows + (beatNumber - 1) * (song_.bar.rows / song_.bar.beats),
        t);
  }

  void readInstrumentHeader(LineReader& r, const Token& word) {
    InstrumentDef def;
    def.pos = word.pos;
    def.channel = static_cast<int>(integer(need(r, "a channel"), "channel", 0, trackCount - 1));
    // instrument CHANNEL [NAME] [preset PRESET]; "preset" alone is a name.
    const bool presetFirst = !r.atEnd() && isPresetWord(r.peek()) && r.remaining() == 2;
    if (!r.atEnd() && !presetFirst) {
      const Token& name = r.take();
      // The length is measured in bytes of the token text and must fit nameSize.
      if (name.text.size() > nameSize) {
        fail(name.pos, "an instrument name holds at most 16 bytes; this one has " +
                           std::to_string(name.text.size()));
      }
      std::copy(name.text.begin(), name.text.end(), def.name.begin());
    }
    if (!r.atEnd() && isPresetWord(r.peek())) {
      r.take();
      const Token& presetName = need(r, "a preset name");
      const PresetDef& preset = findPreset(presetName);
      def.params = preset.params;
      // Without a name of its own the instrument takes the preset's.
      if (presetFirst && preset.name.size() <= nameSize) {
        std::copy(preset.name.begin(), preset.name.end(), def.name.begin());
      }
    }
    expectEnd(r);
    for (const InstrumentDef& other : song_.instruments) {
      if (other.channel == def.channel) {
        fail(word.pos, "instrument " + std::to_string(def.channel) +
                           " is already defined on line " + std::to_string(other.pos.line));
      }
    }
    song_.instruments.push_back(def);
    // Duplicate checks within an instrument or preset body start afresh.
    seenParams_.fill(0);
    open(Block::Instrument, word.pos, "instrument " + std::to_string(def.channel));
  }

  static bool isPresetWord(const Token& t) { return !t.quoted && t.text == "preset"; }

  // The song's own presets first, then the library's.
  const PresetDef& findPreset(const Token& name) {
    // Song presets are found first, but only those defined on earlier lines, since song_.presets
    // grows as the text is read.
    for (const PresetDef& preset : song_.presets) {
      if (!name.quoted && preset.name == name.text) return preset;
    }
    if (!name.quoted) {
      if (const PresetDef* preset = findBuiltinPreset(name.text)) return *preset;
    }
    std::vector<std::string_view> names;
    for (const PresetDef& preset : song_.presets) names.push_back(preset.name);
    for (const PresetDef& preset : builtinPresets()) names.push_back(preset.name);
    fail(name.pos, "unknown preset " + quoted(name.text) + didYouMean(name.text, names) +
                       "; tickwave presets lists them");
  }

  // NAME VALUE pairs. A faulty pair is reported and reading goes on at the
  // next name, so that every fault of the line is reported.
  void readInstrumentValues(LineReader& r, InstrumentParams& params,
                            std::array<SourcePos, paramCount>* where) {
    while (!r.atEnd()) {
      try {
        readInstrumentValue(r, params, where);
      } catch (const LineError&) {
        while (!r.atEnd() && isNumber(r.peek())) r.take();
      }
    }
  }

  void readInstrumentValue(LineReader& r, InstrumentParams& params,
                           std::array<SourcePos, paramCount>* where) {
    const Token& name = r.take();
    const auto index = name.quoted ? std::nullopt : paramIndex(name.text);
    if (!index)
      fail(name.pos, "unknown parameter " + quoted(name.text) + paramSuggestion(name.text));
    // params is passed as it stands, so a value with a unit sees only the parameters set earlier
    // on this block's lines or earlier on this one.
    const uint8_t value = paramValue(r, *index, params);
    if (seenParams_[*index] != 0) {
      // seenParams_ holds line numbers, which start at 1, so 0 means the parameter has not been
      // set.
      fail(name.pos, name.text + " is already set on line " + std::to_string(seenParams_[*index]));
    }
    seenParams_[*index] = name.pos.line;
    params[*index] = value;
    if (where) (*where)[*index] = name.pos;
  }

  // preset NAME [NOTE[:ROWS]] ["DESCRIPTION"]: the note is the one that shows
  // the preset off (tickwave presets NAME plays it).
  void readPresetHeader(LineReader& r, const Token& word) {
    PresetDef def;
    def.pos = word.pos;
    const Token& name = need(r, "a preset name");
    if (name.quoted || !isIdentifier(name.text)) {
      fail(name.pos,
           "a preset name is a letter or '_' followed by letters, digits, '_', '-' or '.'; found " +
               quoted(name.text));
    }
    def.name = name.text;
    // An unquoted token here is read as the showcase note, and a quoted one as the description.
    if (!r.atEnd() && !r.peek().quoted) {
      const Token& noteToken = r.take();
      SequenceItem item;
      readNote(noteToken, item);
      if (item.notes.size() != 1) fail(noteToken.pos, "a preset shows itself off with one note");
      def.note = item.notes[0];
      def.rows = item.rows;
    }
    if (!r.atEnd() && r.peek().quoted) def.description = r.take().text;
    expectEnd(r);
    for (const PresetDef& other : song_.presets) {
      if (other.name == def.name) {
        fail(name.pos, "preset " + quoted(def.name) + " is already defined on line " +
                           std::to_string(other.pos.line));
      }
    }
    song_.presets.push_back(std::move(def));
    seenParams_.fill(0);
    open(Block::Preset, word.pos, "preset " + quoted(name.text));
  }

  void readPatternHeader(LineReader& r, const Token& word) {
    PatternDef def;
    def.pos = word.pos;
    const Token& name = need(r, "a pattern name");
    if (name.quoted || !isIdentifier(name.text)) {
      fail(
          name.pos,
          "a pattern name is a letter or '_' followed by letters, digits, '_', '-' or '.'; found " +
              quoted(name.text));
    }
    def.name = name.text;
    if (!r.atEnd()) {
      expectWord(r, "length");
      // A length of 0 is allowed here, although a note or rest length must be at least 1.
      def.length = integer(need(r, "a length in rows"), "pattern length", 0, maxRowNumber);
    }
    expectEnd(r);
    for (const PatternDef& other : song_.patterns) {
      if (other.name == def.name) {
        fail(name.pos, "pattern " + quoted(def.name) + " is already defined on line " +
                           std::to_string(other.pos.line));
      }
    }
    song_.patterns.push_back(std::move(def));
    open(Block::Pattern, word.pos, "pattern " + quoted(name.text));
  }

  void readTrackHeader(LineReader& r, const Token& word) {
    TrackDef def;
    def.pos = word.pos;
    def.track = static_cast<int>(integer(need(r, "a track number"), "track", 0, trackCount - 1));
    expectEnd(r);
    for (const TrackDef& other : song_.tracks) {
      if (other.track == def.track) {
        fail(word.pos, "track " + std::to_string(def.track) + " is already defined on line " +
                           std::to_string(other.pos.line));
      }
    }
    song_.tracks.push_back(std::move(def));
    open(Block::Track, word.pos, "track " + std::to_string(song_.tracks.back().track));
  }

  void open(Block block, SourcePos pos, std::string name) {
    block_ = block;
    blockPos_ = pos;
    blockName_ = std::move(name);
  }

  void readStreamHeader(LineReader& r) {
    const Token& word = r.take();
    // streamWords gives the spellings that are accepted, such as noteon, noteoff and param.
    const Token& kindWord = need(r, "noteon, noteoff or param");
    int kind = -1;
    for (int k = 0; k < eventKindCount; ++k) {
      if (!kindWord.quoted && kindWord.text == streamWords[k]) kind = k;
    }
    if (kind < 0)
      fail(kindWord.pos, "expected noteon, noteoff or param, found " + quoted(kindWord.text));
    TrackDef& track = song_.tracks.back();
    if (track.verbatim[kind]) {
      fail(word.pos, "the " + std::string(streamWords[kind]) + " stream of track " +
                         std::to_string(track.track) + " is already given on line " +
                         std::to_string(track.verbatim[kind]->pos.line));
    }
    VerbatimStream verbatim;
    verbatim.pos = word.pos;
    bool hasBody = true;
    // "stream K count N" records a count of N, zero or below, and opens no body; without it a body
    // of events follows until 'end'.
    if (!r.atEnd()) {
      expectWord(r, "count");
      const Token& count = need(r, "a count");
      verbatim.stream.emptyCount = static_cast<int32_t>(integer(count, "count", int32Min, 0));
      hasBody = false;
    }
    expectEnd(r);
    // Stored before any events are read; readVerbatimEvent then appends to it through streamKind_.
    track.verbatim[kind] = verbatim;
    streamKind_ = kind;
    if (hasBody) block_ = Block::Stream;
  }

  void readVerbatimEvent(LineReader& r) {
    SongEvent e;
    // Not guarded with need, since readLine has already looked at this first token.
    e.tick = static_cast<int32_t>(integer(r.take(), "tick", int32Min, int32Max));
    const Token& first = need(r, streamKind_ == paramStream ? "a parameter" : "a note");
    if (streamKind_ == paramStream) {
      e.data0 = param(first);
      e.data1 = byteValue(need(r, "a value"), "value");
    } else {
      const auto number = first.quoted ? std::nullopt : parseInteger(first.text);
      // A number gives the note directly; anything else must be a note name.
      e.data0 = number ? byteValue(first, "note number") : note(first, first.text, 0);
      if (!r.atEnd()) e.data1 = byteValue(r.take(), "second byte");
    }
    // Reserved bytes come in pairs and follow the second byte. In a note stream "0 60 0 1 2" sets
    // both reserved bytes, but "0 60 1 2" sets data1 to 1 and then fails to find a second reserved
    // byte.
    if (!r.atEnd()) {
      e.reserved[0] = byteValue(r.take(), "reserved byte");
      e.reserved[1] = byteValue(need(r, "the second reserved byte"), "reserved byte");
    }
    expectEnd(r);
    std::vector<SongEvent>& events = song_.tracks.back().verbatim[streamKind_]->stream.events;
    // The limit is checked after the line has parsed, so its message points at the line's last
    // token.
    if (events.size() >= static_cast<size_t>(streamCapacity)) {
      fail(r.last().pos, "a stream holds at most " + std::to_string(streamCapacity) + " events");
    }
    events.push_back(e);
  }

  // Items run left to right; several may share a line.
  // A faulty item is reported and reading goes on at the next word that
  // starts an item, so that every fault of the line is reported.
  void readItems(LineReader& r, Sequence& body) {
    while (!r.atEnd()) {
      try {
        body.items.push_back(readItem(r));
      } catch (const LineError&) {
        while (!r.atEnd() && !startsItem(r.peek())) r.take();
      }
    }
  }

  SequenceItem readItem(LineReader& r) {
    const Token& t = r.take();
    SequenceItem item;
    item.pos = t.pos;
    if (t.quoted) fail(t.pos, "unexpected string " + quoted(t.text) + " among notes");
    const std::string& w = t.text;
    // Keywords are tested before looksLikeNote, so the note pattern never catches them.
    if (w == "at") {
      item.kind = ItemKind::At;
      item.rows = barPosition(r);
    } else if (w == "set") {
      item.kind = ItemKind::Set;
      item.param = param(need(r, "a parameter"));
      // Units are resolved against defaultParams rather than an instrument's values, because an
      // item is not bound to any one instrument here.
      item.value = paramValue(r, item.param, defaultParams);
    } else if (w == "ramp") {
      item.kind = ItemKind::Ramp;
      item.param = param(need(r, "a parameter"));
      item.value = paramValue(r, item.param, defaultParams);
      expectWord(r, "to");
      item.target = paramValue(r, item.param, defaultParams);
      expectWord(r, "over");
      item.rows = integer(need(r, "a length in rows"), "ramp length", 1, maxRowNumber);
      if (!r.atEnd() && (r.peek().text == "bars" || r.peek().text == "bar")) {
        r.take();
        barsUsed_ = true;
        // Worked case: "over 2 bars" with 16-row bars gives 32 rows, which is then checked against
        // the row range.
        item.rows = checkedRow(item.rows * song_.bar.rows, r.last());
      }
      if (!r.atEnd() && r.peek().text == "every") {
        r.take();
        item.every = integer(need(r, "a step in rows"), "ramp step", 1, maxRowNumber);
      }
    } else if (w == "play") {
      readPlay(r, item);
    } else if (w == "velocity") {
      item.kind = ItemKind::Velocity;
      item.value = byteValue(need(r, "a value"), "velocity");
    } else if (w == "on" || w == "off") {
      item.kind = w == "on" ? ItemKind::NoteOn : ItemKind::NoteOff;
      const Token& n = need(r, "a note");
      item.notes.push_back(note(n, n.text, 0));
      item.notePos.push_back(n.pos);
    } else if (w == "." || w.rfind(".:", 0) == 0) {
      item.kind = ItemKind::Rest;
      // "." is one row and ".:4" is four.
      item.rows = w == "." ? 1 : length(t, 2);
    } else if (looksLikeNote(w)) {
      readNote(t, item);
    } else {
      fail(t.pos,
           "unknown item " + quoted(w) +
               ": expected a note such as C-3, '.', or at, set, ramp, play, velocity, on, off");
    }
    return item;
  }

  // The length after "NOTE:" or ".:", which starts at offset in the token.
  int64_t length(const Token& t, size_t offset) {
    const std::string_view digits = std::string_view(t.text).substr(offset);
    const auto value = parseInteger(digits);
    // parseInteger accepts a sign, so one is refused here. When the digits are empty, !value is
    // already true and the first character is never read.
    if (!value || digits[0] == '+' || digits[0] == '-') {
      fail(offsetPos(t.pos, offset),
           "expected a length in rows after ':', found " + quoted(digits));
    }
    if (*value < 1 || *value > maxRowNumber) {
      fail(offsetPos(t.pos, offset),
           "length " + std::string(digits) + " is outside 1 to " + std::to_string(maxRowNumber));
    }
    return *value;
  }

  void readNote(const Token& t, SequenceItem& item) {
    item.kind = ItemKind::Note;
    item.rows = 1;
    const std::string_view text = t.text;
    const size_t colon = text.find(':');
    // Worked case: "C-3+E-3+G-3:4" gives three notes at token offsets 0, 4 and 8, lasting 4 rows;
    // "C-3++E-3" finds an empty name at offset 4.
    const std::string_view chord = text.substr(0, colon);
    size_t start = 0;
    while (true) {
      const size_t plus = chord.find('+', start);
      const std::string_view name =
          chord.substr(start, plus == std::string_view::npos ? plus : plus - start);
      if (name.empty()) fail(offsetPos(t.pos, start), "missing note name in " + quoted(text));
      item.notes.push_back(note(t, name, start));
      item.notePos.push_back(offsetPos(t.pos, start));
      if (plus == std::string_view::npos) break;
      start = plus + 1;
    }
    if (colon != std::string_view::npos) item.rows = length(t, colon + 1);
  }

  void readPlay(LineReader& r, SequenceItem& item) {
    item.kind = ItemKind::Play;
    const Token& name = need(r, "a pattern name");
    if (name.quoted || !isIdentifier(name.text))
      fail(name.pos, "expected a pattern name, found " + quoted(name.text));
    item.pattern = name.text;
    bool hasRepeat = false;
    bool hasTranspose = false;
    // Repeat and transposition may come in either order, each at most once. The first other token
    // ends the play and is read by readItems as the next item, so "xa" turns up as an unknown
    // item.
    while (!r.atEnd()) {
      const Token& t = r.peek();
      if (t.quoted || t.text.size() < 2) break;
      if (t.text[0] == 'x' && t.text[1] >= '0' && t.text[1] <= '9') {
        if (hasRepeat) fail(t.pos, "the repeat count is already given");
        r.take();
        const auto n = parseInteger(std::string_view(t.text).substr(1));
        if (!n || *n < 1 || *n > maxRowNumber)
          fail(t.pos, "expected a repeat count such as x4, found " + quoted(t.text));
        item.repeat = *n;
        hasRepeat = true;
      } else if (t.text[0] == '+' || t.text[0] == '-') {
        if (hasTranspose) fail(t.pos, "the transposition is already given");
        r.take();
        const auto n = parseInteger(t.text);
        if (!n || *n < -255 || *n > 255)
          fail(t.pos, "expected a transposition in semitones such as +12, found " + quoted(t.text));
        item.transpose = *n;
        hasTranspose = true;
      } else {
        break;
      }
    }
  }

  Diagnostics& d_;
  SongSyntax song_;
  Block block_ = Block::None;
  SourcePos blockPos_;
  std::string blockName_;
  // Reset by each instrument or preset header.
  std::array<int, paramCount> seenParams_{};  // line where each value was set, 0 if not
  // Used only while block_ is Stream, and set by the stream header that opened it.
  int streamKind_ = 0;
  bool barsUsed_ = false;  // a position in bars was read: the bar can no longer change
};

}  // namespace

SongSyntax parseSongText(std::string_view text, Diagnostics& diagnostics) {
  // The text is tokenized into lines first, and the parser then reads them in order; both steps
  // report into the same Diagnostics.
  const std::vector<TokenLine> lines = lexSongText(text, diagnostics);
  return Parser(diagnostics).run(lines);
}

}  // namespace tickwave
