// One problem found in a song text, with the place it was found.
#pragma once

#include <string>

namespace tickwave {

// A place in a song text: line and column, both counted from 1; the column
// counts bytes, so a tab is one column.
struct SourcePos {
  int line = 0;
  int column = 0;
};

struct CompileError {
  std::string file;
  SourcePos pos;
  std::string message;

  // "song.twsong:12:7: unknown note name "H-3"", the form editors jump to.
  std::string toString() const {
    return file + ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column) + ": " +
           message;
  }
};

}  // namespace tickwave
