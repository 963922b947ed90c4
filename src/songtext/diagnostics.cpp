// The errors a compile collects.
#include "songtext/diagnostics.h"

#include <algorithm>
#include <tuple>

#include "songtext/spelling.h"

namespace tickwave {

// Returns without adding once maxErrors are held, or when the same line, column and message were
// already added; the scan is linear but bounded by maxErrors.
void Diagnostics::add(SourcePos pos, std::string message) {
  if (full()) return;
  for (const CompileError& e : errors_) {
    if (e.pos.line == pos.line && e.pos.column == pos.column && e.message == message) return;
  }
  errors_.push_back({file_, pos, std::move(message)});
}

std::string Diagnostics::suggestion(std::string_view word,
                                    const std::vector<std::string_view>& names) {
  if (full() || suggestionsLeft_ <= 0) return "";
  // A search is spent even when didYouMean finds no hint.
  --suggestionsLeft_;
  return didYouMean(word, names);
}

std::vector<CompileError> Diagnostics::sorted() const {
  std::vector<CompileError> out = errors_;
  // Stable, so errors at one position keep the order they were added in.
  std::stable_sort(out.begin(), out.end(), [](const CompileError& a, const CompileError& b) {
    return std::tie(a.pos.line, a.pos.column) < std::tie(b.pos.line, b.pos.column);
  });
  return out;
}

}  // namespace tickwave
