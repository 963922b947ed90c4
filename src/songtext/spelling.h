// "Did you mean": the nearest of a set of names to a word that matched none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tickwave {

// The optimal-string-alignment distance (Damerau-Levenshtein without
// repeated edits of one substring), ignoring case: insertions, deletions,
// substitutions and swaps of two neighbouring letters each count 1.
int spellingDistance(std::string_view a, std::string_view b);

// " (did you mean LowpassCutoff?)", or "" when no name is near. A name is near
// when it is within a third of the word's letters of it (two edits at least;
// none but case for a word under three letters), or when it
// holds the word (of three letters or more) whole, as "Cutoff" is held by
// "LowpassCutoff"; the nearest wins, and two equally near names are both given.
std::string didYouMean(std::string_view word, const std::vector<std::string_view>& names);

}  // namespace tickwave
