// The note timeline: every event the engine delivers, when, for visuals synced to the music.
#include "compose/note_timeline.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "compose/song_position.h"
#include "core/engine_block.h"
#include "song/param_id.h"
#include "song/sequencer.h"
#include "song/song_reader.h"
#include "songtext/note_name.h"

namespace tickwave {

namespace {

// Every kind other than NoteOn and NoteOff is labelled "param".
const char* kindName(EventKind kind) {
  return kind == EventKind::NoteOn ? "note-on" : kind == EventKind::NoteOff ? "note-off" : "param";
}

// The text columns of one event, built once by fieldsOf so the CSV and JSON writers print the same
// values.
struct Fields {
  std::string seconds;
  std::string bar;
  std::string note;  // note name, or parameter name
};

Fields fieldsOf(const DeliveredEvent& e, const SongTiming& timing) {
  Fields f;
  char text[32];
  // Seconds come from the delivery block, not the stored tick: block × blockFrames / sampleRate,
  // printed to six decimals.
  std::snprintf(text, sizeof text, "%.6f", static_cast<double>(e.block) * blockFrames / sampleRate);
  f.seconds = text;
  // Without rows the bar stays empty, which the CSV writes as an empty column and the JSON as
  // null.
  if (timing.hasRows()) f.bar = formatBarBeatRow(e.block, timing);
  // Note-ons and note-offs name data0 as a note; a parameter index below paramCount takes its name
  // from paramNames, and any larger index is printed as its number.
  if (e.kind != EventKind::ParamChange) {
    f.note = noteName(e.data0);
  } else if (e.data0 < paramCount) {
    f.note = std::string(paramNames[e.data0]);
  } else {
    f.note = std::to_string(e.data0);
  }
  return f;
}

}  // namespace

std::vector<DeliveredEvent> deliveredEvents(const std::vector<uint8_t>& image) {
  Sequencer sequencer;
  SongReader reader{image.data() + countsOffset};
  sequencer.loadEvents(reader);
  sequencer.start();
  std::vector<DeliveredEvent> events;
  // nextDueTick returns the int64 maximum once no event is left, which ends the loop.
  for (int64_t tick = sequencer.nextDueTick(); tick != std::numeric_limits<int64_t>::max();
       tick = sequencer.nextDueTick()) {
    sequencer.skipTo(tick);
    DueEvent due;
    // Drains every event due at this tick before asking for the next due tick, so events come out
    // in delivery order.
    while (sequencer.nextDueEvent(due)) {
      // The block column takes due.tick (when it is delivered) and the tick column takes
      // due.eventTick (the tick stored with it).
      events.push_back({due.kind, due.tick, due.eventTick, due.track, due.data0, due.data1});
    }
  }
  return events;
}

void writeTimelineCsv(std::ostream& out, const std::vector<DeliveredEvent>& events,
                      const SongTiming& timing) {
  out << "kind,block,tick,seconds,bar,channel,note,value\n";
  for (const DeliveredEvent& e : events) {
    const Fields f = fieldsOf(e, timing);
    // data1 is widened to int so the byte prints as a number rather than as a character.
    out << kindName(e.kind) << ',' << e.block << ',' << e.tick << ',' << f.seconds << ',' << f.bar
        << ',' << e.channel << ',' << f.note << ',' << int{e.data1} << '\n';
  }
}

void writeTimelineJson(std::ostream& out, const std::vector<DeliveredEvent>& events,
                       const SongTiming& timing) {
  out << "[";
  for (size_t i = 0; i < events.size(); ++i) {
    const DeliveredEvent& e = events[i];
    const Fields f = fieldsOf(e, timing);
    // The first object is preceded by a newline alone and each later one by a comma and newline,
    // so no comma trails; an empty list writes "[" then "\n]\n".
    out << (i == 0 ? "\n" : ",\n") << "  {\"kind\": \"" << kindName(e.kind)
        << "\", \"block\": " << e.block << ", \"tick\": " << e.tick
        << ", \"seconds\": " << f.seconds
        << ", \"bar\": " << (f.bar.empty() ? std::string("null") : "\"" + f.bar + "\"")
        << ", \"channel\": " << e.channel << ", \"note\": \"" << f.note
        << "\", \"value\": " << int{e.data1} << "}";
  }
  out << "\n]\n";
}

}  // namespace tickwave
