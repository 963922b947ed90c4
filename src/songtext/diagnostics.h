// The errors a compile collects: several per run, in source order, each once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "songtext/compile_error.h"

namespace tickwave {

class Diagnostics {
 public:
  // More errors than this are dropped; past them the text is too broken to help.
  static constexpr size_t maxErrors = 50;
  // "Did you mean" searches per compile: each compares a word with every name
  // of its kind, so a text of many unknown names would otherwise take time in
  // the square of its size.
  static constexpr int maxSuggestions = 50;

  explicit Diagnostics(std::string file) : file_(std::move(file)) {}

  void add(SourcePos pos, std::string message);
  bool empty() const { return errors_.empty(); }
  bool full() const { return errors_.size() >= maxErrors; }
  const std::string& file() const { return file_; }

  // didYouMean's hint while searches are left and the errors are not full;
  // past either, "".
  std::string suggestion(std::string_view word, const std::vector<std::string_view>& names);

  // The errors ordered by line and column, duplicates (one fault met through
  // several pattern plays) removed.
  std::vector<CompileError> sorted() const;

 private:
  std::string file_;
  std::vector<CompileError> errors_;
  int suggestionsLeft_ = maxSuggestions;
};

}  // namespace tickwave
