// Plays bound to patterns, pattern lengths in dependency order, loops and
// nesting depth: one walk over the patterns with a stack of its own.
#include "songtext/song_resolver.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace tickwave {

namespace {

std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

class Resolver {
 public:
  Resolver(SongSyntax& syntax, Diagnostics& diagnostics)
      : syntax_(syntax), d_(diagnostics), patterns_(syntax.patterns.size()) {}

  ResolvedSong run() {
    for (PatternDef& def : syntax_.patterns) bind(def.body);
    for (TrackDef& def : syntax_.tracks) bind(def.body);
    // Lengths of every pattern, played or not, each after the patterns it plays.
    for (size_t i = 0; i < patterns_.size(); ++i) {
      if (patterns_[i].state == State::Unknown) walkFrom(i);
    }
    reportDeepChains();
    ResolvedSong resolved;
    bool playable = true;
    for (const TrackDef& def : syntax_.tracks)
      playable = sequenceLength(def.body).has_value() && playable;
    resolved.playable = playable && d_.empty();
    resolved.patternRows.reserve(patterns_.size());
    for (const Pattern& p : patterns_) resolved.patternRows.push_back(p.rows);
    return resolved;
  }

 private:
  enum class State : uint8_t { Unknown, Computing, Known, Failed };
  struct Pattern {
    State state = State::Unknown;
    int64_t rows = 0;
    // Patterns on the longest chain it starts, itself included; at most
    // maxPatternNesting + 1, which stands for any depth beyond the limit.
    int depth = 0;
  };

  // Binds the plays of a body to their patterns; reports the unknown ones.
  void bind(Sequence& body) {
    for (SequenceItem& item : body.items) {
      if (item.kind != ItemKind::Play) continue;
      if (const auto* entry = syntax_.names.patterns.find(item.pattern)) {
        item.patternIndex = entry->index;
      } else if (!d_.full()) {
        d_.add(item.pos, "unknown pattern " + quoted(item.pattern) +
                             d_.suggestion(item.pattern, patternNames()));
      }
    }
  }

  const std::vector<std::string_view>& patternNames() {
    if (names_.empty()) {
      for (const PatternDef& def : syntax_.patterns) names_.push_back(def.name);
    }
    return names_;
  }

  // Depth first from one pattern, in the order its plays are written: a
  // pattern's length is found once every pattern it plays has its own. The
  // stack holds the patterns being found, outermost first, as a loop message
  // names them.
  void walkFrom(size_t start) {
    struct Frame {
      size_t pattern;
      size_t nextItem;
    };
    std::vector<Frame> stack{{start, 0}};
    patterns_[start].state = State::Computing;
    computing_.push_back(start);
    while (!stack.empty()) {
      Frame& top = stack.back();
      const std::vector<SequenceItem>& items = syntax_.patterns[top.pattern].body.items;
      std::optional<size_t> next;
      while (top.nextItem < items.size() && !next) {
        const SequenceItem& item = items[top.nextItem++];
        if (item.patternIndex && patterns_[*item.patternIndex].state == State::Unknown)
          next = item.patternIndex;
      }
      if (next) {
        patterns_[*next].state = State::Computing;
        computing_.push_back(*next);
        stack.push_back({*next, 0});
        continue;
      }
      finish(top.pattern);
      computing_.pop_back();
      stack.pop_back();
    }
  }

  void finish(size_t index) {
    const PatternDef& def = syntax_.patterns[index];
    const std::optional<int64_t> body = sequenceLength(def.body);
    Pattern& p = patterns_[index];
    p.depth = 1 + deepestPlayed(def.body);
    if (!body) {
      p.state = State::Failed;
      return;
    }
    p.state = State::Known;
    p.rows = def.length ? *def.length : *body;
  }

  // The deepest chain among the patterns a body plays, 0 when it plays none.
  int deepestPlayed(const Sequence& body) const {
    int deepest = 0;
    for (const SequenceItem& item : body.items) {
      if (item.patternIndex) deepest = std::max(deepest, patterns_[*item.patternIndex].depth);
    }
    return std::min(deepest, maxPatternNesting);
  }

  // A chain too deep is reported once, at the pattern that starts it: the
  // one no pattern of a chain as deep plays.
  void reportDeepChains() {
    std::vector<bool> inner(patterns_.size(), false);
    for (size_t i = 0; i < patterns_.size(); ++i) {
      if (patterns_[i].depth <= maxPatternNesting) continue;
      for (const SequenceItem& item : syntax_.patterns[i].body.items) {
        if (item.patternIndex) inner[*item.patternIndex] = true;
      }
    }
    for (size_t i = 0; i < patterns_.size() && !d_.full(); ++i) {
      if (patterns_[i].depth <= maxPatternNesting || inner[i]) continue;
      const PatternDef& def = syntax_.patterns[i];
      d_.add(def.pos, "patterns nest deeper than " + std::to_string(maxPatternNesting) +
                          " levels, from pattern " + quoted(def.name) + " on line " +
                          std::to_string(def.pos.line));
    }
  }

  // The furthest row the cursor reaches in a body; every pattern it plays is
  // known, failed, or being found (a loop).
  std::optional<int64_t> sequenceLength(const Sequence& body) {
    int64_t cursor = 0;
    int64_t furthest = 0;
    bool ok = true;
    for (const SequenceItem& item : body.items) {
      switch (item.kind) {
        case ItemKind::Note:
        case ItemKind::Rest:
          cursor += item.rows;
          break;
        case ItemKind::At:
          cursor = item.rows;
          break;
        case ItemKind::Play: {
          if (!item.patternIndex) {
            ok = false;
            continue;
          }
          const Pattern& played = patterns_[*item.patternIndex];
          if (played.state == State::Computing) {
            d_.add(item.pos, loopMessage(*item.patternIndex));
            ok = false;
            continue;
          }
          if (played.state != State::Known) {
            ok = false;
            continue;
          }
          const int64_t rows = played.rows;
          if (rows != 0 && item.repeat > (maxCursor - std::abs(cursor)) / rows) {
            d_.add(item.pos, "this play reaches beyond row " + std::to_string(maxCursor));
            return std::nullopt;
          }
          cursor += rows * item.repeat;
          break;
        }
        default:
          break;
      }
      if (cursor > maxCursor || cursor < -maxCursor) {
        d_.add(item.pos, "this item reaches beyond row " + std::to_string(maxCursor));
        return std::nullopt;
      }
      furthest = std::max(furthest, cursor);
    }
    if (!ok) return std::nullopt;
    return furthest;
  }

  // "pattern "a" plays itself", or the whole loop: "patterns play each other
  // in a loop: a -> b -> a".
  std::string loopMessage(size_t index) const {
    if (d_.full()) return "";
    const auto start = std::find(computing_.begin(), computing_.end(), index);
    if (computing_.end() - start == 1)
      return "pattern " + quoted(syntax_.patterns[index].name) + " plays itself";
    // A long loop is named by its first and last few patterns.
    constexpr ptrdiff_t shownAtEachEnd = 4;
    const ptrdiff_t size = computing_.end() - start;
    std::string chain;
    for (auto i = start; i != computing_.end(); ++i) {
      const ptrdiff_t at = i - start;
      if (at < shownAtEachEnd || at >= size - shownAtEachEnd || size <= 2 * shownAtEachEnd + 1) {
        chain += syntax_.patterns[*i].name + " -> ";
      } else if (at == shownAtEachEnd) {
        chain += "... -> ";
      }
    }
    return "patterns play each other in a loop: " + chain + syntax_.patterns[index].name;
  }

  SongSyntax& syntax_;
  Diagnostics& d_;
  std::vector<Pattern> patterns_;
  std::vector<size_t> computing_;        // the patterns being found, outermost first
  std::vector<std::string_view> names_;  // for hints, gathered at the first unknown name
};

}  // namespace

ResolvedSong resolveSong(SongSyntax& syntax, Diagnostics& diagnostics) {
  return Resolver(syntax, diagnostics).run();
}

}  // namespace tickwave
