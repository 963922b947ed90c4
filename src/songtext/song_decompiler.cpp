// The decompiler: readable where possible, event by event where needed, exact always.
#include "songtext/song_decompiler.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <limits>
#include <map>
#include <numeric>
#include <string_view>
#include <vector>

#include "songtext/note_name.h"
#include "songtext/song_compiler.h"
#include "songtext/song_text_format.h"
#include "songtext/tempo_map.h"
#include "songtext/text_lexer.h"

namespace tickwave {

namespace {

// Bar lengths tried, in rows. Sixteen rows (a 4/4 bar of sixteenths) are
// preferred unless another length gives a text more than 5% shorter.
constexpr int64_t barChoices[] = {4, 8, 16, 32, 64};
constexpr int64_t preferredBarRows = 16;
// A lane continues on a new line at each multiple of lineRows rows (a 4/4 bar
// of sixteenths) and after itemsPerLine items and rests.
constexpr int64_t lineRows = 16;
constexpr int itemsPerLine = 32;
// A recurring bar becomes a pattern only when its text is at least this long;
// a shorter one (a single long note) reads better written out.
constexpr size_t minPatternText = 16;

// Parameter indices that share a line in an instrument block: the setter groups.
constexpr int paramLineStarts[] = {0, 12, 18, 20, 23, 25, 31, 35, 36, 38, 40, 45, paramCount};

std::string paramWord(uint8_t index) {
  return index < paramCount ? std::string(paramNames[index]) : std::to_string(index);
}

int64_t floorDiv(int64_t a, int64_t b) {
  return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

bool reservedZero(const std::vector<SongEvent>& events) {
  return std::all_of(events.begin(), events.end(),
                     [](const SongEvent& e) { return e.reserved[0] == 0 && e.reserved[1] == 0; });
}

// Whether the expander, which stores events in tick order and note-offs of one
// tick by note number, can produce the stream from items.
bool readableOnOrParam(const EventStream& s) {
  return s.emptyCount == 0 && reservedZero(s.events) &&
         std::is_sorted(s.events.begin(), s.events.end(),
                        [](const SongEvent& a, const SongEvent& b) { return a.tick < b.tick; });
}

bool readableOff(const EventStream& s) {
  return s.emptyCount == 0 && reservedZero(s.events) &&
         std::all_of(s.events.begin(), s.events.end(),
                     [](const SongEvent& e) { return e.data1 == 0; }) &&
         std::is_sorted(s.events.begin(), s.events.end(),
                        [](const SongEvent& a, const SongEvent& b) {
                          return a.tick != b.tick ? a.tick < b.tick : a.data0 < b.data0;
                        });
}

// One item of the readable form, or a rest between items.
struct Piece {
  enum class Kind : uint8_t { Note, On, Off, Set, Rest } kind = Kind::Rest;
  int64_t row = 0;
  std::vector<uint8_t> notes;  // Note: the chord; On, Off: one note
  int64_t length = 0;          // Note, Rest: rows
  uint8_t velocity = 0;        // Note, On
  uint8_t param = 0;           // Set
  uint8_t value = 0;           // Set
};

bool startsNote(const Piece& p) {
  return p.kind == Piece::Kind::Note || p.kind == Piece::Kind::On;
}

// The readable part of one track: its items in the order the text must produce
// them, and which of its streams are listed event by event.
struct TrackItems {
  std::vector<Piece> items;  // by row
  std::array<bool, eventKindCount> verbatim{};
  uint8_t velocity = 0;  // the most common note-on second byte, set at the top of the track
};

TrackItems trackItems(const std::array<EventStream, eventKindCount>& streams, int64_t rowTicks) {
  TrackItems out;
  out.verbatim[noteOnStream] = !readableOnOrParam(streams[noteOnStream]);
  out.verbatim[noteOffStream] = !readableOff(streams[noteOffStream]);
  out.verbatim[paramStream] = !readableOnOrParam(streams[paramStream]);
  const std::vector<SongEvent> none;
  const auto& ons = out.verbatim[noteOnStream] ? none : streams[noteOnStream].events;
  const auto& offs = out.verbatim[noteOffStream] ? none : streams[noteOffStream].events;
  const auto& params = out.verbatim[paramStream] ? none : streams[paramStream].events;

  // Pair each note-off with the earliest unpaired note-on of its note that
  // starts before it. Either pairing of two overlapping notes of one number
  // gives the same events, so the first one is as good as any.
  std::vector<int64_t> length(ons.size(), 0);  // in ticks; 0: a lone note-on
  std::vector<bool> pairedOff(offs.size(), false);
  std::array<std::deque<size_t>, 256> waiting;
  for (size_t i = 0; i < ons.size(); ++i) waiting[ons[i].data0].push_back(i);
  for (size_t k = 0; k < offs.size(); ++k) {
    std::deque<size_t>& queue = waiting[offs[k].data0];
    if (!queue.empty() && ons[queue.front()].tick < offs[k].tick) {
      length[queue.front()] = int64_t{offs[k].tick} - ons[queue.front()].tick;
      queue.pop_front();
      pairedOff[k] = true;
    }
  }

  std::array<int, 256> velocityUses{};
  for (const SongEvent& e : ons) ++velocityUses[e.data1];
  out.velocity = static_cast<uint8_t>(std::max_element(velocityUses.begin(), velocityUses.end()) -
                                      velocityUses.begin());

  // Merge the three streams by tick; on one tick, changes come first, then
  // lone note-offs, then notes, each stream keeping its stored order.
  size_t p = 0, f = 0, n = 0;
  while (p < params.size() || f < offs.size() || n < ons.size()) {
    if (f < offs.size() && pairedOff[f]) {
      ++f;
      continue;
    }
    const int64_t tp = p < params.size() ? params[p].tick : std::numeric_limits<int64_t>::max();
    const int64_t tf = f < offs.size() ? offs[f].tick : std::numeric_limits<int64_t>::max();
    const int64_t tn = n < ons.size() ? ons[n].tick : std::numeric_limits<int64_t>::max();
    Piece piece;
    if (tp <= tf && tp <= tn) {
      piece.kind = Piece::Kind::Set;
      piece.row = tp / rowTicks;
      piece.param = params[p].data0;
      piece.value = params[p].data1;
      ++p;
    } else if (tf <= tn) {
      piece.kind = Piece::Kind::Off;
      piece.row = tf / rowTicks;
      piece.notes = {offs[f].data0};
      ++f;
    } else {
      piece.kind = length[n] > 0 ? Piece::Kind::Note : Piece::Kind::On;
      piece.row = tn / rowTicks;
      piece.notes = {ons[n].data0};
      piece.length = length[n] / rowTicks;
      piece.velocity = ons[n].data1;
      ++n;
    }
    out.items.push_back(std::move(piece));
  }
  return out;
}

struct LaneLine {
  int64_t startRow = 0;
  std::vector<Piece> pieces;
};

// Places a bar's items in lanes: each lane is a run of items one after the
// other, so that a long note and the notes under it go to different lanes.
// An item goes to the first lane that is free at its row. Items of one row thus
// keep their order in the text: a later one lands in the same lane further on
// or in a later lane, and lanes are written one after the other.
std::vector<LaneLine> layOutBar(const std::vector<Piece>& items, int64_t barStart) {
  struct Lane {
    std::vector<LaneLine> lines;
    int64_t cursor = std::numeric_limits<int64_t>::min();
    int onLine = 0;
  };
  std::vector<Lane> lanes;
  int chordLane = -1;  // lane whose last piece is the latest note, open to a chord
  for (const Piece& item : items) {
    const int64_t row = item.row - barStart;
    if (item.kind == Piece::Kind::Note && chordLane >= 0) {
      Piece& last = lanes[chordLane].lines.back().pieces.back();
      if (last.kind == Piece::Kind::Note && last.row == row && last.length == item.length &&
          last.velocity == item.velocity) {
        last.notes.push_back(item.notes[0]);
        continue;
      }
    }
    size_t lane = 0;
    while (lane < lanes.size() && lanes[lane].cursor > row) ++lane;
    if (lane == lanes.size()) lanes.emplace_back();
    Lane& l = lanes[lane];
    if (l.lines.empty() || l.onLine >= itemsPerLine ||
        floorDiv(row, lineRows) != floorDiv(l.lines.back().startRow, lineRows)) {
      l.lines.push_back({row, {}});
      l.onLine = 0;
    } else if (row > l.cursor) {
      Piece rest;
      rest.row = l.cursor;
      rest.length = row - l.cursor;
      l.lines.back().pieces.push_back(rest);
      ++l.onLine;
    }
    Piece placed = item;
    placed.row = row;
    l.lines.back().pieces.push_back(std::move(placed));
    ++l.onLine;
    l.cursor = row + (item.kind == Piece::Kind::Note ? item.length : 0);
    if (startsNote(item)) {
      chordLane = static_cast<int>(lane);
    } else if (chordLane == static_cast<int>(lane)) {
      chordLane = -1;
    }
  }
  std::vector<LaneLine> out;
  for (Lane& lane : lanes) {
    for (LaneLine& line : lane.lines) out.push_back(std::move(line));
  }
  return out;
}

// The piece as text, its notes lowered by shift semitones.
std::string pieceText(const Piece& p, int shift) {
  const auto name = [shift](uint8_t note) { return noteName(static_cast<uint8_t>(note - shift)); };
  switch (p.kind) {
    case Piece::Kind::Note: {
      std::string text;
      for (size_t i = 0; i < p.notes.size(); ++i) {
        if (i > 0) text += '+';
        text += name(p.notes[i]);
      }
      return p.length == 1 ? text : text + ":" + std::to_string(p.length);
    }
    case Piece::Kind::Rest:
      return p.length == 1 ? "." : ".:" + std::to_string(p.length);
    case Piece::Kind::On:
      return "on " + name(p.notes[0]);
    case Piece::Kind::Off:
      return "off " + name(p.notes[0]);
    case Piece::Kind::Set:
      return "set " + paramWord(p.param) + " " + std::to_string(p.value);
  }
  return {};
}

// "at ROW" and at least one space, padded so that short rows line up.
std::string atWord(int64_t row) {
  std::string text = "at " + std::to_string(row) + ' ';
  if (text.size() < 8) text.resize(8, ' ');
  return text;
}

// How a readable text places rows: "at ROW" everywhere, or in tracks as bars
// of barRowsInBars rows ("at bar 13", "at bar 13.3" on a beat of four rows) and
// with a tempo line of its own.
struct Layout {
  bool barWords = false;
  std::string tempoLine;  // the tempo in ticks per row when empty
};
constexpr int64_t barRowsInBars = 16;

// A track's position: a bar, a bar and beat, or a row where neither falls.
std::string trackAtWord(int64_t row, const Layout& layout) {
  if (!layout.barWords || row < 0 || row % 4 != 0) return atWord(row);
  const int64_t bar = row / barRowsInBars + 1;
  const int64_t beat = row % barRowsInBars / 4 + 1;
  std::string text = "at bar " + std::to_string(bar);
  if (beat != 1) text += "." + std::to_string(beat);
  return text + ' ';
}

// The lowest note of a bar, or 0 without notes: bars that differ only by a
// transposition have the same text once lowered by it.
int lowestNote(const std::vector<LaneLine>& lines) {
  int lowest = 256;
  for (const LaneLine& line : lines) {
    for (const Piece& p : line.pieces) {
      for (const uint8_t note : p.notes) lowest = std::min(lowest, int{note});
    }
  }
  return lowest == 256 ? 0 : lowest;
}

// The lines of a bar, each indented and ending in a newline, notes lowered by
// shift. Rows are offset by rowOffset; a first line at row 0 of a pattern needs
// no "at". Written out in a track, the bar ends by restoring the velocity it
// started with, as a pattern's velocity does not reach past its play.
std::string barText(const std::vector<LaneLine>& lines, int64_t rowOffset, uint8_t entryVelocity,
                    bool isPattern, int shift, const Layout& layout = {}) {
  std::string text;
  uint8_t velocity = entryVelocity;
  for (size_t i = 0; i < lines.size(); ++i) {
    const LaneLine& line = lines[i];
    std::string out = "  ";
    if (isPattern) {
      if (i != 0 || line.startRow != 0) out += atWord(line.startRow + rowOffset);
    } else {
      out += trackAtWord(line.startRow + rowOffset, layout);
    }
    for (size_t k = 0; k < line.pieces.size(); ++k) {
      const Piece& p = line.pieces[k];
      if (startsNote(p) && p.velocity != velocity) {
        velocity = p.velocity;
        out += "velocity " + std::to_string(velocity) + " ";
      }
      out += pieceText(p, shift);
      if (k + 1 < line.pieces.size()) out += ' ';
    }
    if (!isPattern && i + 1 == lines.size() && velocity != entryVelocity) {
      out += " velocity " + std::to_string(entryVelocity);
    }
    text += out + "\n";
  }
  return text;
}

std::string nameText(const InstrumentName& name) {
  size_t size = name.size();
  while (size > 0 && name[size - 1] == 0) --size;
  return std::string(reinterpret_cast<const char*>(name.data()), size);
}

// A pattern name from the instrument's name when it is a plain word.
std::string patternPrefix(const InstrumentName& name, int track) {
  std::string word;
  for (const char c : nameText(name)) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') word += c;
    if (c >= 'A' && c <= 'Z') word += static_cast<char>(c - 'A' + 'a');
  }
  if (word.empty() || word[0] < 'a' || word[0] > 'z') return "track" + std::to_string(track);
  return word;
}

std::string headerText() {
  return std::string(songTextMagic) + " " + std::to_string(songTextVersion) +
         "\n# Written by tickwave decompile.\n";
}

std::string instrumentsText(const SongData& song) {
  std::string text;
  for (int c = 0; c < trackCount; ++c) {
    const std::string name = nameText(song.names[c]);
    if (song.params[c] == defaultParams && name.empty()) continue;
    text += "\ninstrument " + std::to_string(c);
    if (!name.empty()) {
      text += ' ';
      text += quoteText(name);
    }
    text += '\n';
    for (size_t g = 0; g + 1 < std::size(paramLineStarts); ++g) {
      std::string line;
      for (int i = paramLineStarts[g]; i < paramLineStarts[g + 1]; ++i) {
        if (song.params[c][i] == defaultParams[i]) continue;
        line += "  ";
        line += paramNames[i];
        line += ' ';
        line += std::to_string(song.params[c][i]);
      }
      if (!line.empty()) text += line + "\n";
    }
    text += "end\n";
  }
  return text;
}

std::string verbatimText(const EventStream& stream, int kind) {
  const std::string word(streamWords[kind]);
  if (stream.events.empty())
    return "  stream " + word + " count " + std::to_string(stream.emptyCount) + "\n";
  std::string text = "  stream " + word + "\n";
  for (const SongEvent& e : stream.events) {
    const bool reserved = e.reserved[0] != 0 || e.reserved[1] != 0;
    text += "    " + std::to_string(e.tick) + " ";
    if (kind == paramStream) {
      text += paramWord(e.data0) + " " + std::to_string(e.data1);
    } else {
      text += noteName(e.data0);
      if (e.data1 != 0 || reserved) {
        text += ' ';
        text += std::to_string(e.data1);
      }
    }
    if (reserved) {
      text += ' ';
      text += std::to_string(e.reserved[0]) + " " + std::to_string(e.reserved[1]);
    }
    text += "\n";
  }
  return text + "  end\n";
}

bool streamIsBlank(const EventStream& s) {
  return s.events.empty() && s.emptyCount == 0;
}

std::string trackHeader(const SongData& song, int t) {
  std::string text = "\ntrack " + std::to_string(t);
  const std::string name = nameText(song.names[t]);
  if (!name.empty()) text += "  # " + quoteText(name);
  return text + "\n";
}

}  // namespace

std::string decompileSongAsEventLists(const SongData& song) {
  std::string text = headerText() + instrumentsText(song);
  for (int t = 0; t < trackCount; ++t) {
    const auto& streams = song.streams[t];
    if (std::all_of(streams.begin(), streams.end(), streamIsBlank)) continue;
    text += trackHeader(song, t);
    for (int kind = 0; kind < eventKindCount; ++kind) {
      if (!streamIsBlank(streams[kind])) text += verbatimText(streams[kind], kind);
    }
    text += "end\n";
  }
  return text;
}

namespace {

// The readable form with bars of barRows rows.
std::string readableSong(const SongData& song, const std::array<TrackItems, trackCount>& tracks,
                         int64_t rowTicks, int64_t barRows, const Layout& layout = {}) {
  struct Bar {
    int64_t index;
    int shift;        // its lowest note
    std::string key;  // entry velocity and text relative to the bar and its lowest note
    size_t textSize;
    std::vector<LaneLine> lines;
  };
  struct Pattern {
    std::string name;
    int shift;  // of the bar that defines it
  };
  std::array<std::vector<Bar>, trackCount> bars;
  std::map<std::string, int> uses;
  for (int t = 0; t < trackCount; ++t) {
    const std::vector<Piece>& items = tracks[t].items;
    for (size_t i = 0; i < items.size();) {
      const int64_t index = floorDiv(items[i].row, barRows);
      size_t end = i;
      while (end < items.size() && floorDiv(items[end].row, barRows) == index) ++end;
      const std::vector<Piece> barItems(items.begin() + static_cast<std::ptrdiff_t>(i),
                                        items.begin() + static_cast<std::ptrdiff_t>(end));
      Bar bar{index, 0, {}, 0, layOutBar(barItems, index * barRows)};
      bar.shift = lowestNote(bar.lines);
      const std::string relative = barText(bar.lines, 0, tracks[t].velocity, true, bar.shift);
      bar.key = std::to_string(tracks[t].velocity) + "\n" + relative;
      bar.textSize = relative.size();
      ++uses[bar.key];
      bars[t].push_back(std::move(bar));
      i = end;
    }
  }

  // Name the patterns in order of first use; later uses may be transposed.
  std::map<std::string, Pattern> patternNames;
  std::map<std::string, int> prefixCount;
  std::string patterns;
  for (int t = 0; t < trackCount; ++t) {
    for (const Bar& bar : bars[t]) {
      if (uses[bar.key] < 2 || bar.textSize < minPatternText || patternNames.count(bar.key))
        continue;
      const std::string prefix = patternPrefix(song.names[t], t);
      const std::string name = prefix + "_" + std::to_string(++prefixCount[prefix]);
      patternNames[bar.key] = {name, bar.shift};
      patterns += "\npattern " + name + " length " + std::to_string(barRows) + "\n" +
                  barText(bar.lines, 0, tracks[t].velocity, true, 0) + "end\n";
    }
  }

  std::string text;
  if (!layout.tempoLine.empty()) {
    text += "\n" + layout.tempoLine + "\n";
  } else if (std::any_of(tracks.begin(), tracks.end(),
                         [](const TrackItems& t) { return !t.items.empty(); })) {
    char tempo[160];
    std::snprintf(tempo, sizeof tempo,
                  "\ntempo %lld ticks per row  # %.2f BPM at 4 rows per beat\n",
                  static_cast<long long>(rowTicks), bpmForTicksPerRow(rowTicks, 4));
    text += tempo;
  }
  text += instrumentsText(song) + patterns;
  for (int t = 0; t < trackCount; ++t) {
    const auto& streams = song.streams[t];
    if (std::all_of(streams.begin(), streams.end(), streamIsBlank)) continue;
    text += trackHeader(song, t);
    if (tracks[t].velocity != 0) text += "  velocity " + std::to_string(tracks[t].velocity) + "\n";
    for (size_t b = 0; b < bars[t].size();) {
      const Bar& bar = bars[t][b];
      const auto pattern = patternNames.find(bar.key);
      if (pattern == patternNames.end()) {
        text += barText(bar.lines, bar.index * barRows, tracks[t].velocity, false, 0, layout);
        ++b;
        continue;
      }
      size_t run = 1;
      while (b + run < bars[t].size() && bars[t][b + run].key == bar.key &&
             bars[t][b + run].shift == bar.shift &&
             bars[t][b + run].index == bar.index + static_cast<int64_t>(run)) {
        ++run;
      }
      const int transpose = bar.shift - pattern->second.shift;
      text += "  " + trackAtWord(bar.index * barRows, layout) + "play " + pattern->second.name;
      if (transpose != 0) text += (transpose > 0 ? " +" : " ") + std::to_string(transpose);
      if (run > 1) text += " x" + std::to_string(run);
      text += '\n';
      b += run;
    }
    for (int kind = 0; kind < eventKindCount; ++kind) {
      if (tracks[t].verbatim[kind]) text += verbatimText(streams[kind], kind);
    }
    text += "end\n";
  }
  return headerText() + text;
}

// The song compiled back from text, or the song as event lists when it differs.
std::string checkedText(std::string text, const SongData& song) {
  const CompileResult back = compileSongText(text, "decompiled song");
  if (back.ok() && back.song == song) return text;
  return decompileSongAsEventLists(song);
}

}  // namespace

std::string decompileSongInBars(const SongData& song, int64_t rowTicks,
                                const std::string& tempoLine) {
  std::array<TrackItems, trackCount> tracks;
  for (int t = 0; t < trackCount; ++t) tracks[t] = trackItems(song.streams[t], rowTicks);
  const Layout layout{true, tempoLine};
  return checkedText(readableSong(song, tracks, rowTicks, barRowsInBars, layout), song);
}

std::string decompileSong(const SongData& song) {
  // The row is the largest number of ticks that every readable event falls on.
  std::array<TrackItems, trackCount> tracks;
  int64_t rowTicks = 0;
  for (int t = 0; t < trackCount; ++t) {
    for (int kind = 0; kind < eventKindCount; ++kind) {
      const EventStream& s = song.streams[t][kind];
      const bool readable = kind == noteOffStream ? readableOff(s) : readableOnOrParam(s);
      if (!readable) continue;
      for (const SongEvent& e : s.events) rowTicks = std::gcd(rowTicks, int64_t{e.tick});
    }
  }
  if (rowTicks == 0) rowTicks = 1;
  for (int t = 0; t < trackCount; ++t) tracks[t] = trackItems(song.streams[t], rowTicks);

  // Bars of preferredBarRows rows unless another length is clearly shorter.
  std::string preferred;
  std::string best;
  for (const int64_t barRows : barChoices) {
    std::string text = readableSong(song, tracks, rowTicks, barRows);
    if (barRows == preferredBarRows) preferred = text;
    if (best.empty() || text.size() < best.size()) best = std::move(text);
  }
  if (preferred.size() * 20 <= best.size() * 21) best = std::move(preferred);
  return checkedText(std::move(best), song);
}

}  // namespace tickwave
