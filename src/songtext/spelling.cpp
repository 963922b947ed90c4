// "Did you mean": the nearest of a set of names to a word that matched none.
#include "songtext/spelling.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace tickwave {

namespace {

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool holds(std::string_view name, std::string_view word) {
  if (word.size() < 3 || word.size() > name.size()) return false;
  for (size_t i = 0; i + word.size() <= name.size(); ++i) {
    size_t k = 0;
    while (k < word.size() && lower(name[i + k]) == lower(word[k])) ++k;
    if (k == word.size()) return true;
  }
  return false;
}

}  // namespace

int spellingDistance(std::string_view a, std::string_view b) {
  const size_t n = a.size();
  const size_t m = b.size();
  // d[i][j]: the distance between the first i letters of a and the first j of b.
  std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1, 0));
  for (size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
  for (size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
  for (size_t i = 1; i <= n; ++i) {
    for (size_t j = 1; j <= m; ++j) {
      const int cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      const bool swapped = i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) &&
                           lower(a[i - 2]) == lower(b[j - 1]);
      if (swapped) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[n][m];
}

std::string didYouMean(std::string_view word, const std::vector<std::string_view>& names) {
  // A word this long is no misspelling, and its distances would take long to find.
  constexpr size_t longestWord = 64;
  if (word.size() > longestWord) return "";
  // One edit in three letters, and two in a word of three or more: "grove" is
  // one insertion from "groove", "Wavefrom" one swap from "Waveform", "plk"
  // two insertions from "pluck". A word of one or two letters is near only a
  // name it spells in other case: "q" is not near "p".
  const int size = static_cast<int>(word.size());
  const int nearEnough = size >= 3 ? std::max(2, size / 3) : 0;
  int best = std::numeric_limits<int>::max();
  std::vector<std::string_view> nearest;
  for (const std::string_view name : names) {
    const int distance = spellingDistance(word, name);
    if (distance > nearEnough && !holds(name, word)) continue;
    if (distance < best) {
      best = distance;
      nearest.clear();
    }
    if (distance == best) nearest.push_back(name);
  }
  if (nearest.empty() || nearest.size() > 2) return "";
  std::string hint = " (did you mean " + std::string(nearest[0]);
  if (nearest.size() == 2) hint += " or " + std::string(nearest[1]);
  return hint + "?)";
}

}  // namespace tickwave
