// The syntax tree of a song text: what the parser read, before rows become ticks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "song/param_id.h"
#include "song/song_image_layout.h"
#include "songtext/compile_error.h"
#include "songtext/event_stream.h"

namespace tickwave {

enum class ItemKind : uint8_t {
  Note,      // one note or a chord, for a length; the cursor moves on by the length
  Rest,      // the cursor moves on
  NoteOn,    // a lone note-on at the cursor
  NoteOff,   // a lone note-off at the cursor
  Set,       // a parameter change at the cursor
  Ramp,      // parameter changes stepping from one value to another
  At,        // moves the cursor to a row
  Play,      // a pattern, possibly repeated and transposed; the cursor moves past it
  Velocity,  // the second byte of the note-ons that follow
};

// One item of a pattern or track body. Rows are counted from the body's start.
struct SequenceItem {
  ItemKind kind = ItemKind::Rest;
  SourcePos pos;
  std::vector<uint8_t> notes;      // Note (several for a chord), NoteOn, NoteOff (one)
  std::vector<SourcePos> notePos;  // where each note is written
  int64_t rows = 0;                // Note, Rest: length; At: the row; Ramp: its length
  int64_t every = 1;               // Ramp: rows between steps
  uint8_t param = 0;               // Set, Ramp: parameter index
  uint8_t value = 0;               // Set: new value; Velocity: the byte; Ramp: start value
  uint8_t target = 0;              // Ramp: end value
  std::string pattern;             // Play
  int64_t repeat = 1;              // Play
  int64_t transpose = 0;           // Play, in semitones
};

struct Sequence {
  std::vector<SequenceItem> items;
};

struct TempoDef {
  SourcePos pos;
  int64_t fromRow = 0;
  int64_t ticksPerRow = 1;
};

struct InstrumentDef {
  int channel = 0;
  SourcePos pos;
  InstrumentParams params = defaultParams;  // with the preset's and the block's values written in
  std::array<uint8_t, nameSize> name{};
  // Where the block sets each value (line 0: not set, default or from the preset).
  std::array<SourcePos, paramCount> valuePos{};
};

// A named instrument block that instruments can start from: the bytes it sets
// over the default block, and the note that shows it off.
struct PresetDef {
  std::string name;
  SourcePos pos;
  InstrumentParams params = defaultParams;
  uint8_t note = 36;  // C-4
  int64_t rows = 8;   // the audition note's length
  std::string description;
};

struct PatternDef {
  std::string name;
  SourcePos pos;
  std::optional<int64_t> length;  // when omitted, the furthest row the cursor reaches
  Sequence body;
};

// A stream written out event by event, kept exactly as written.
struct VerbatimStream {
  SourcePos pos;
  EventStream stream;
};

struct TrackDef {
  int track = 0;
  SourcePos pos;
  Sequence body;
  std::array<std::optional<VerbatimStream>, eventKindCount> verbatim;
};

// The song's bar, for positions written in bars: rows per bar and beats per
// bar; a beat is rows / beats rows long.
struct BarDef {
  SourcePos pos;  // line 0: not written, the default
  int64_t rows = 16;
  int64_t beats = 4;
};

// A value in a unit that the nearest byte meets only loosely.
struct ValueWarning {
  SourcePos pos;
  std::string message;  // without "warning: "
};

struct SongSyntax {
  BarDef bar;
  std::vector<ValueWarning> valueWarnings;
  std::vector<TempoDef> tempos;
  std::vector<InstrumentDef> instruments;
  std::vector<PresetDef> presets;
  std::vector<PatternDef> patterns;
  std::vector<TrackDef> tracks;
};

}  // namespace tickwave
