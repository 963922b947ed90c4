// From the syntax tree to the events of every track.
#include "songtext/song_expander.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "songtext/note_name.h"
#include "songtext/song_resolver.h"
#include "songtext/song_text_format.h"
#include "songtext/song_timing.h"
#include "songtext/tempo_map.h"

namespace tickwave {

namespace {

// Items visited while playing patterns, repeats and ramp steps included.
constexpr int64_t maxExpandedItems = 20'000'000;

// Indexed by event kind, so its order has to match the kind numbers used for song.streams; it
// supplies only the wording of the stream-capacity message.
constexpr const char* streamNames[eventKindCount] = {"note-on", "note-off", "parameter-change"};

// a / b rounded to the nearest integer, halves away from zero; b > 0.
int64_t divideRounded(int64_t a, int64_t b) {
  // Works on doubled values so that a remainder of exactly half rounds outward: 7/2 gives (14+2)/4
  // = 4, and -7/2 gives -((14+2)/4) = -4; negative a is mirrored so that integer division, which
  // truncates, never rounds toward zero.
  return a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b));
}

// One Expander serves a single expandSong call. run walks each track's body through expand, which
// recurses into played patterns and collects events per stream in events_; expanded_, stopped_ and
// the missing-tempo flag carry over from track to track.
class Expander {
 public:
  Expander(const SongSyntax& syntax, const ResolvedSong& resolved, Diagnostics& diagnostics,
           SongEnds* ends)
      : syntax_(syntax), resolved_(resolved), d_(diagnostics), ends_(ends) {
    // An empty map, from a song with no tempo lines, makes every tickAt call fail; the first such
    // call reports it.
    tempo_ = tempoMap(syntax.tempos);
  }

  SongData run() {
    // Instrument parameters and names are copied before the playable check, so even an unplayable
    // song keeps them.
    SongData song;
    for (const InstrumentDef& def : syntax_.instruments) {
      song.params[def.channel] = def.params;
      song.names[def.channel] = def.name;
    }
    if (!resolved_.playable) return song;

    for (const TrackDef& def : syntax_.tracks) {
      track_ = &def;
      // Cleared for each track, so no events carry over into the next track's streams.
      events_ = {};
      trackStopped_ = false;
      // The body starts at row 0 with no transposition and velocity 0; notes before the first
      // velocity item therefore get velocity 0.
      expand(def.body, 0, 0, 0, nullptr);
      for (int kind = 0; kind < eventKindCount; ++kind) {
        EventStream& stream = song.streams[def.track][kind];
        // A stream given event by event replaces whatever was expanded for that kind; emit has
        // already refused every item that targeted it.
        if (def.verbatim[kind]) {
          stream = def.verbatim[kind]->stream;
          continue;
        }
        std::vector<SongEvent>& events = events_[kind];
        if (kind == noteOffStream) {
          std::stable_sort(events.begin(), events.end(),
                           [](const SongEvent& a, const SongEvent& b) {
                             return a.tick != b.tick ? a.tick < b.tick : a.data0 < b.data0;
                           });
        } else {
          std::stable_sort(events.begin(), events.end(),
                           [](const SongEvent& a, const SongEvent& b) { return a.tick < b.tick; });
        }
        stream.events = std::move(events);
      }
      // A song-wide stop leaves every later track with the default, empty streams.
      if (stopped_) break;
    }
    return song;
  }

 private:
  // The play that led into a pattern body, for error messages.
  struct PlayFrame {
    const PlayFrame* caller;
    const SequenceItem* play;
  };

  // Only the innermost play's line is added to the message; outer callers in the chain are not
  // named.
  void report(SourcePos pos, std::string message, const PlayFrame* frame) {
    if (frame)
      message += " (in a pattern played on line " + std::to_string(frame->play->pos.line) + ")";
    d_.add(pos, std::move(message));
  }

  // The tick of a row, or nothing (reported) when no image could hold it.
  std::optional<int32_t> tickAt(int64_t row, const SequenceItem& item, const PlayFrame* frame) {
    if (tempo_.empty()) {
      // The flag is never reset, so a song without a tempo gets this message once, not once per
      // item.
      if (!missingTempoReported_) {
        report(item.pos, "rows need a tempo: add a line such as \"tempo 120 bpm\"", frame);
        missingTempoReported_ = true;
      }
      return std::nullopt;
    }
    // Computed in 64 bits so that a row far out can be tested against the 32-bit range before it
    // is narrowed.
    const int64_t tick = tempo_.tickAt(row);
    if (tick < std::numeric_limits<int32_t>::min() || tick > std::numeric_limits<int32_t>::max()) {
      report(item.pos,
             "row " + std::to_string(row) + " falls at tick " + std::to_string(tick) +
                 ", outside the ticks a song image holds (a signed 32-bit number)",
             frame);
      return std::nullopt;
    }
    return static_cast<int32_t>(tick);
  }

  void emit(int kind, uint8_t data0, uint8_t data1, int32_t tick, const SequenceItem& item,
            const PlayFrame* frame) {
    if (track_->verbatim[kind]) {
      report(item.pos,
             "track " + std::to_string(track_->track) + " lists its " +
                 std::string(streamWords[kind]) + " stream event by event (line " +
                 std::to_string(track_->verbatim[kind]->pos.line) + "); this item cannot add to it",
             frame);
      return;
    }
    std::vector<SongEvent>& events = events_[kind];
    // Each stream kind is limited separately. Hitting the limit stops only this track: expand sees
    // trackStopped_ at the next item and returns.
    if (events.size() >= static_cast<size_t>(streamCapacity)) {
      d_.add(track_->pos, "track " + std::to_string(track_->track) + " has more than " +
                              std::to_string(streamCapacity) + " " + streamNames[kind] +
                              " events; a stream holds at most " + std::to_string(streamCapacity));
      trackStopped_ = true;
      return;
    }
    SongEvent e;
    e.data0 = data0;
    e.data1 = data1;
    e.tick = tick;
    events.push_back(e);
    if (ends_) recordEnd(kind, tick, item, frame);
  }

  void recordEnd(int kind, int32_t tick, const SequenceItem& item, const PlayFrame* frame) {
    if (kind != paramStream) {
      // Note-ons and note-offs share a single maximum; value_or(tick) seeds it with the first
      // event.
      ends_->lastNoteTick = std::max(ends_->lastNoteTick.value_or(tick), tick);
    } else if (!ends_->lastParamTick || tick >= *ends_->lastParamTick) {
      ends_->lastParamTick = tick;
      ends_->lastParamPos = item.pos;
      ends_->lastParamPlayLine = frame ? frame->play->pos.line : 0;
    }
  }

  std::optional<uint8_t> transposed(const SequenceItem& item, size_t i, int64_t transpose,
                                    const PlayFrame* frame) {
    // Worked case: note 250 transposed by +12 gives 262, which does not fit a byte, so it is
    // reported and skipped.
    const int64_t note = item.notes[i] + transpose;
    if (note >= 0 && note <= 255) return static_cast<uint8_t>(note);
    report(item.notePos[i],
           noteName(item.notes[i]) + " transposed by " + std::to_string(transpose) +
               " semitones is outside C-1 to D#22",
           frame);
    return std::nullopt;
  }

  void expand(const Sequence& body, int64_t base, int64_t transpose, uint8_t velocity,
              const PlayFrame* frame) {
    // Counts rows from base, the row where this body was placed, so at-items inside a pattern are
    // relative to where it is played.
    int64_t cursor = 0;
    for (const SequenceItem& item : body.items) {
      if (trackStopped_ || stopped_) return;
      // Counts every item visited in every track and every repeat, so a small text that plays
      // patterns many times is still bounded.
      if (++expanded_ > maxExpandedItems) {
        report(item.pos,
               "the song expands to more than " + std::to_string(maxExpandedItems) + " items",
               frame);
        stopped_ = true;
        return;
      }
      const int64_t row = base + cursor;
      if (row > maxCursor || row < -maxCursor) {
        report(item.pos, "this item falls beyond row " + std::to_string(maxCursor), frame);
        trackStopped_ = true;
        return;
      }
      switch (item.kind) {
        case ItemKind::Note: {
          // Both ticks are found before any note is emitted. If either fails, the whole chord is
          // dropped, but the cursor still moves on by the item's rows.
          const auto on = tickAt(row, item, frame);
          const auto off = tickAt(row + item.rows, item, frame);
          for (size_t i = 0; i < item.notes.size() && on && off; ++i) {
            if (const auto note = transposed(item, i, transpose, frame)) {
              emit(noteOnStream, *note, velocity, *on, item, frame);
              emit(noteOffStream, *note, 0, *off, item, frame);
            }
          }
          cursor += item.rows;
          break;
        }
        case ItemKind::Rest:
          cursor += item.rows;
          break;
        // Single note-ons and note-offs take up no rows, so the cursor stays where it is.
        case ItemKind::NoteOn:
        case ItemKind::NoteOff: {
          const auto tick = tickAt(row, item, frame);
          const auto note = transposed(item, 0, transpose, frame);
          if (!tick || !note) break;
          if (item.kind == ItemKind::NoteOn) {
            emit(noteOnStream, *note, velocity, *tick, item, frame);
          } else {
            emit(noteOffStream, *note, 0, *tick, item, frame);
          }
          break;
        }
        case ItemKind::Set:
          if (const auto tick = tickAt(row, item, frame))
            emit(paramStream, item.param, item.value, *tick, item, frame);
          break;
        case ItemKind::Ramp:
          ramp(item, row, frame);
          break;
        case ItemKind::At:
          // Sets the cursor to an absolute value within this body instead of adding to it.
          cursor = item.rows;
          break;
        case ItemKind::Velocity:
          // velocity is this call's own copy. A change lasts for the rest of this body and for
          // patterns played from it, but never reaches the caller.
          velocity = item.value;
          break;
        case ItemKind::Play: {
          // run returns before expanding unless the song resolved playable, and only then is this
          // index read.
          const size_t index = *item.patternIndex;
          const int64_t rows = resolved_.patternRows[index];
          const PlayFrame inner{frame, &item};
          // Each repeat begins one pattern length later, and transpositions add up through nested
          // plays. Worked case: x2 of a 16-row pattern played at row 32 places the bodies at rows
          // 32 and 48 and moves the cursor on by 32.
          for (int64_t r = 0; r < item.repeat && !trackStopped_ && !stopped_; ++r) {
            expand(syntax_.patterns[index].body, row + r * rows, transpose + item.transpose,
                   velocity, &inner);
          }
          cursor += rows * item.repeat;
          break;
        }
      }
    }
  }

  // One change at the start, one at the end, and one every `every` rows in
  // between, each value rounded to the nearest step of the straight line from
  // start to end; a step that would repeat the value before it is left out.
  void ramp(const SequenceItem& item, int64_t row, const PlayFrame* frame) {
    // Worked case: 16 rows every 4 gives 16/4+1 = 5 steps, at rows 0, 4, 8, 12 and 16. The whole
    // count is charged to the budget before anything is emitted.
    const int64_t steps = item.rows / item.every + 1;
    if (steps > maxExpandedItems - expanded_) {
      report(item.pos,
             "the song expands to more than " + std::to_string(maxExpandedItems) + " items", frame);
      stopped_ = true;
      return;
    }
    expanded_ += steps;
    const int64_t delta = int64_t{item.target} - item.value;
    // -1 can never equal a byte value, so the first step is always emitted.
    int64_t last = -1;
    // Clamping r to item.rows makes sure the end row is always visited, even when every does not
    // divide the length.
    for (int64_t r = 0;; r = std::min(r + item.every, item.rows)) {
      // Worked case: from 0 to 100 over 16 rows, step r=4 gives 0 + divideRounded(400, 16) = 25.
      const int64_t value = item.value + divideRounded(delta * r, item.rows);
      if (value != last) {
        const auto tick = tickAt(row + r, item, frame);
        // A tick that cannot be placed ends the ramp; the steps already emitted stay.
        if (!tick) return;
        emit(paramStream, item.param, static_cast<uint8_t>(value), *tick, item, frame);
        last = value;
      }
      if (r == item.rows) break;
    }
  }

  const SongSyntax& syntax_;
  const ResolvedSong& resolved_;
  Diagnostics& d_;
  TempoMap tempo_;
  SongEnds* ends_;
  const TrackDef* track_ = nullptr;
  std::array<std::vector<SongEvent>, eventKindCount> events_;
  // Items counted so far across the whole song, checked against maxExpandedItems.
  int64_t expanded_ = 0;
  // Stops only the current track; run resets it for each track.
  bool trackStopped_ = false;
  // Stops all expansion: run breaks out of its track loop and expand unwinds.
  bool stopped_ = false;
  bool missingTempoReported_ = false;
};

}  // namespace

SongData expandSong(const SongSyntax& syntax, const ResolvedSong& resolved,
                    Diagnostics& diagnostics, SongEnds* ends) {
  return Expander(syntax, resolved, diagnostics, ends).run();
}

}  // namespace tickwave
