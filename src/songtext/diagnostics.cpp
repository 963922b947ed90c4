// The errors a compile collects.
#include "songtext/diagnostics.h"

#include <algorithm>
#include <tuple>

namespace tickwave {

void Diagnostics::add(SourcePos pos, std::string message) {
  for (const CompileError& e : errors_) {
    if (e.pos.line == pos.line && e.pos.column == pos.column && e.message == message) return;
  }
  if (full()) return;
  errors_.push_back({file_, pos, std::move(message)});
}

std::vector<CompileError> Diagnostics::sorted() const {
  std::vector<CompileError> out = errors_;
  std::stable_sort(out.begin(), out.end(), [](const CompileError& a, const CompileError& b) {
    return std::tie(a.pos.line, a.pos.column) < std::tie(b.pos.line, b.pos.column);
  });
  return out;
}

}  // namespace tickwave
