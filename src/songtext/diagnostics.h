// The errors a compile collects: several per run, in source order, each once.
#pragma once

#include <string>
#include <vector>

#include "songtext/compile_error.h"

namespace tickwave {

class Diagnostics {
 public:
  // More errors than this are dropped; past them the text is too broken to help.
  static constexpr size_t maxErrors = 50;

  explicit Diagnostics(std::string file) : file_(std::move(file)) {}

  void add(SourcePos pos, std::string message);
  bool empty() const { return errors_.empty(); }
  bool full() const { return errors_.size() >= maxErrors; }
  const std::string& file() const { return file_; }

  // The errors ordered by line and column, duplicates (one fault met through
  // several pattern plays) removed.
  std::vector<CompileError> sorted() const;

 private:
  std::string file_;
  std::vector<CompileError> errors_;
};

}  // namespace tickwave
