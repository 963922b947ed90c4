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

// Three rows of the distance table, kept between the names of one search so
// that a search allocates once, not once per name.
struct DistanceRows {
  std::vector<int> beforeLast, last, current;
};

// d(i, j): the distance between the first i letters of a and the first j of
// b, row i computed from rows i - 1 and i - 2 (a swap reaches two rows back).
int distance(std::string_view a, std::string_view b, DistanceRows& rows) {
  const size_t n = a.size();
  const size_t m = b.size();
  for (std::vector<int>* row : {&rows.beforeLast, &rows.last, &rows.current}) row->resize(m + 1);
  for (size_t j = 0; j <= m; ++j) rows.last[j] = static_cast<int>(j);
  for (size_t i = 1; i <= n; ++i) {
    std::vector<int>& d = rows.current;
    d[0] = static_cast<int>(i);
    for (size_t j = 1; j <= m; ++j) {
      const int cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
      d[j] = std::min({rows.last[j] + 1, d[j - 1] + 1, rows.last[j - 1] + cost});
      const bool swapped = i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) &&
                           lower(a[i - 2]) == lower(b[j - 1]);
      if (swapped) d[j] = std::min(d[j], rows.beforeLast[j - 2] + 1);
    }
    std::swap(rows.beforeLast, rows.last);
    std::swap(rows.last, rows.current);
  }
  return rows.last[m];
}

}  // namespace

int spellingDistance(std::string_view a, std::string_view b) {
  DistanceRows rows;
  return distance(a, b, rows);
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
  DistanceRows rows;
  for (const std::string_view name : names) {
    // The distance is at least the difference in length: a name far longer or
    // shorter is near only when it holds the word, and needs no table.
    const size_t apart =
        name.size() > word.size() ? name.size() - word.size() : word.size() - name.size();
    if (apart > static_cast<size_t>(nearEnough) && !holds(name, word)) continue;
    const int d = distance(word, name, rows);
    if (d > nearEnough && !holds(name, word)) continue;
    if (d < best) {
      best = d;
      nearest.clear();
    }
    if (d == best) nearest.push_back(name);
  }
  if (nearest.empty() || nearest.size() > 2) return "";
  std::string hint = " (did you mean " + std::string(nearest[0]);
  if (nearest.size() == 2) hint += " or " + std::string(nearest[1]);
  return hint + "?)";
}

}  // namespace tickwave
