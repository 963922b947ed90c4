// The names of one kind a song text defines (patterns, presets, instrument
// channels, tracks, tempo rows): where each is defined, found in logarithmic
// time. The parser checks every definition against its table; the resolver
// turns names into indices with it.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>

namespace tickwave {

template <typename Key>
class NameTable {
 public:
  struct Entry {
    size_t index;  // its place in its list of the syntax tree
    int line;      // the line that defines it
  };

  // Records the key as defined; when it already is, records nothing and
  // returns the earlier definition.
  std::optional<Entry> define(const Key& key, size_t index, int line) {
    const auto [at, added] = entries_.try_emplace(key, Entry{index, line});
    if (added) return std::nullopt;
    return at->second;
  }

  template <typename Name>
  const Entry* find(const Name& name) const {
    const auto at = entries_.find(name);
    return at == entries_.end() ? nullptr : &at->second;
  }

 private:
  // Ordered, not hashed: no text can choose names that collide.
  std::map<Key, Entry, std::less<>> entries_;
};

}  // namespace tickwave
