// Splits a song text into lines of tokens: words, and quoted strings with escapes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "songtext/compile_error.h"
#include "songtext/diagnostics.h"

namespace tickwave {

struct Token {
  std::string text;  // a quoted token holds its bytes with the escapes resolved
  bool quoted = false;
  SourcePos pos;  // of the first character (the opening quote of a string)
};

struct TokenLine {
  int number = 0;
  std::vector<Token> tokens;  // never empty
};

// Tokens are separated by spaces and tabs. A '#' that starts a token starts a
// comment running to the end of the line ("C#3" is one token). A quoted
// string runs to the next unescaped '"'; inside it \\ is a backslash, \" a
// quote and \xNN the byte of two hexadecimal digits. Lines end with LF or
// CR LF; lines without tokens are left out. A leading byte-order mark is skipped.
std::vector<TokenLine> lexSongText(std::string_view text, Diagnostics& diagnostics);

// The string as a quoted token that lexes back to the same bytes: printable
// ASCII as itself, '"' and '\' escaped, every other byte as \xNN.
std::string quoteText(std::string_view bytes);

}  // namespace tickwave
