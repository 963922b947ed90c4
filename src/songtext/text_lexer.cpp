// Lines of tokens from a song text.
#include "songtext/text_lexer.h"

#include "songtext/song_text_format.h"

namespace tickwave {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isSpace(char c) {
  return c == ' ' || c == '\t';
}

// Reads the string that starts with the quote at line[start] into token; returns
// the index just past the closing quote, or npos after reporting an error.
size_t lexString(std::string_view line, size_t start, int lineNumber, Token& token,
                 Diagnostics& diagnostics) {
  // start indexes the opening quote, so reading begins one byte after it.
  size_t i = start + 1;
  while (i < line.size() && line[i] != '"') {
    if (line[i] != '\\') {
      token.text += line[i++];
      continue;
    }
    // A backslash escapes only a backslash or a quote; any other escape must be the \x form.
    if (i + 1 < line.size() && (line[i + 1] == '\\' || line[i + 1] == '"')) {
      token.text += line[i + 1];
      i += 2;
    } else if (i + 3 < line.size() && line[i + 1] == 'x' && hexDigit(line[i + 2]) >= 0 &&
               hexDigit(line[i + 3]) >= 0) {
      // Two hex digits make one byte: \x7f gives 7 × 16 + 15 = 127.
      token.text += static_cast<char>(hexDigit(line[i + 2]) * 16 + hexDigit(line[i + 3]));
      i += 4;
    } else {
      // Columns count from 1; this one points at the backslash.
      diagnostics.add({lineNumber, static_cast<int>(i) + 1},
                      "unknown escape in a string: use \\\\, \\\" or \\x and two hex digits");
      return std::string_view::npos;
    }
  }
  // The line ended before a closing quote; the error points at the opening quote.
  if (i >= line.size()) {
    diagnostics.add({lineNumber, static_cast<int>(start) + 1}, "string without a closing quote");
    return std::string_view::npos;
  }
  return i + 1;
}

}  // namespace

std::vector<TokenLine> lexSongText(std::string_view text, Diagnostics& diagnostics) {
  if (text.substr(0, utf8ByteOrderMark.size()) == utf8ByteOrderMark) {
    text.remove_prefix(utf8ByteOrderMark.size());
  }
  std::vector<TokenLine> lines;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // With no newline left, the whole rest of the text is the last line.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Drops the carriage return of a CRLF line ending so that it never ends up in a token.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    TokenLine out{number, {}};
    size_t i = 0;
    while (i < line.size()) {
      if (isSpace(line[i])) {
        ++i;
        continue;
      }
      // A # outside a string starts a comment. One inside a string is read by lexString and never
      // reaches this test.
      if (line[i] == '#') break;
      Token token;
      token.pos = {number, static_cast<int>(i) + 1};
      if (line[i] == '"') {
        token.quoted = true;
        i = lexString(line, i, number, token, diagnostics);
        if (i == std::string_view::npos) {
          // The broken string is still kept as a token with its partial text, so that later stages
          // see something at that position.
          out.tokens.push_back(std::move(token));
          break;  // the rest of the line cannot be split reliably
        }
      } else {
        const size_t start = i;
        while (i < line.size() && !isSpace(line[i])) ++i;
        token.text = std::string(line.substr(start, i - start));
      }
      out.tokens.push_back(std::move(token));
    }
    // Lines that are empty or hold only a comment are dropped, but the line number still counts
    // them, so positions match the text.
    if (!out.tokens.empty()) lines.push_back(std::move(out));
  }
  return lines;
}

std::string quoteText(std::string_view bytes) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // Writes only the escapes lexString reads (\\, \" and \xHH with lowercase hex), so lexing the
    // result gives back the same bytes. Tabs and UTF-8 bytes come out as \x escapes.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b >= 0x20 && b < 0x7f) {
      out += c;
    } else {
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 15];
    }
  }
  return out + "\"";
}

}  // namespace tickwave
