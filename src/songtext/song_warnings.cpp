// Warnings about a song that compiles but will not sound as it is written.
#include "songtext/song_warnings.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "core/engine_block.h"
#include "core/engine_limits.h"
#include "core/param_mapping.h"
#include "songtext/diagnostics.h"

namespace tickwave {

namespace {

constexpr double highestHeard = 20'000.0;  // Hz
// A parameter change this long after the last note stretches the song audibly.
constexpr double stretchSeconds = 2.0;
// One tick is one engine block: blockFrames frames at sampleRate.
constexpr double secondsPerTick = blockFrames / static_cast<double>(sampleRate);

std::string param(ParamId id) {
  return std::string(paramNames[static_cast<int>(id)]);
}

// 20168 -> "20,168"
std::string grouped(double value) {
  // Adds 0.5 before truncating, so 20167.6 becomes "20168" before any commas go in.
  const std::string digits = std::to_string(static_cast<long long>(value + 0.5));
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit, other than the first, that has a multiple of three digits
    // from it to the end. In "20168" only index 2 qualifies, which gives "20,168".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", s);
  return text;
}

// A warning about one byte of a channel's block; the caller finds its place.
struct ParamWarning {
  ParamId id;
  std::string message;
};

int byte(const InstrumentParams& p, ParamId id) {
  return p[static_cast<int>(id)];
}

// Gives a message for 0 and for counts above maxUnison; values from 1 to maxUnison give nothing.
std::optional<std::string> unisonMessage(int value) {
  if (value == 0) return "UnisonCount 0 is held to 1 by the engine";
  if (value <= maxUnison) return std::nullopt;
  const std::string most = std::to_string(maxUnison);
  return "UnisonCount " + std::to_string(value) + " is held to " + most +
         " by the engine (a voice has " + most + " oscillators)";
}

std::optional<std::string> highpassMessage(int value) {
  // Compares the frequency the byte maps to with the engine's design limit; a frequency at or
  // below that limit gives no message.
  if (highpassHzOf(static_cast<uint8_t>(value)) <= designFrequencyLimit) return std::nullopt;
  return "HighpassCutoff " + std::to_string(value) + " asks for " +
         grouped(highpassHzOf(static_cast<uint8_t>(value))) +
         " Hz; the engine holds the high-pass to " + grouped(designFrequencyLimit) + " Hz";
}

// Why a channel's notes cannot be heard.
void addSilenceWarnings(int channel, const InstrumentParams& p, std::vector<ParamWarning>& out) {
  const std::string name = "channel " + std::to_string(channel);
  // Noise makes a channel audible whatever its waveform, so both the tables check and the
  // harmonics check below apply only when Noise is 0.
  const bool noise = byte(p, ParamId::Noise) != 0;
  const int waveform = byte(p, ParamId::Waveform);
  if (waveform >= waveformsWithTables && !noise) {
    out.push_back({ParamId::Waveform, name + " cannot sound: Waveform " + std::to_string(waveform) +
                                          " has silent tables (0 sine, 1 saw, 2 pulse) and "
                                          "Noise is 0"});
  }
  const bool harmonics = byte(p, ParamId::Harmonic1) != 0 || byte(p, ParamId::Harmonic2) != 0 ||
                         byte(p, ParamId::Harmonic3) != 0 || byte(p, ParamId::Harmonic4) != 0;
  // Runs only for waveforms that have tables, so a channel already warned about its waveform above
  // is not warned about its harmonics as well.
  if (waveform < waveformsWithTables && !harmonics && !noise) {
    out.push_back({ParamId::Harmonic1,
                   name + " cannot sound: Harmonic1 to Harmonic4 are all 0 and Noise is 0"});
  }
  if (byte(p, ParamId::ChannelGain) == 0) {
    out.push_back({ParamId::ChannelGain, name + " cannot sound: ChannelGain 0 is a gain of 0"});
  }
  const int highpass = byte(p, ParamId::HighpassCutoff);
  // This tests against highestHeard (20 kHz), not against the engine's limit, so one byte can
  // raise both this warning and the held-value warning. The message gives the frequency capped at
  // designFrequencyLimit, which is the high-pass the engine uses.
  if (highpassHzOf(static_cast<uint8_t>(highpass)) > highestHeard) {
    out.push_back({ParamId::HighpassCutoff,
                   name + " cannot be heard: HighpassCutoff " + std::to_string(highpass) +
                       " puts its high-pass at " +
                       grouped(std::min<double>(highpassHzOf(static_cast<uint8_t>(highpass)),
                                                designFrequencyLimit)) +
                       " Hz, above hearing"});
  }
}

// Values of a block that the engine holds to its limits.
void addHeldValueWarnings(const InstrumentParams& p, std::vector<ParamWarning>& out) {
  if (auto m = unisonMessage(byte(p, ParamId::UnisonCount))) {
    out.push_back({ParamId::UnisonCount, *m});
  }
  if (auto m = highpassMessage(byte(p, ParamId::HighpassCutoff))) {
    out.push_back({ParamId::HighpassCutoff, *m});
  }
  const bool sync = byte(p, ParamId::DelaySync) != 0;
  // Each delay time is checked on its own. With DelaySync set, the byte counts steps, and
  // echoSamplesAskedOf turns either kind of byte into samples.
  for (const ParamId id : {ParamId::DelayTimeLeft, ParamId::DelayTimeRight}) {
    const int value = byte(p, id);
    const int32_t samples = echoSamplesAskedOf(sync, static_cast<uint8_t>(value));
    if (samples > echoCapacity) {
      out.push_back({id, param(id) + " " + std::to_string(value) + (sync ? " steps" : "") +
                             " asks for an echo of " + grouped(samples) +
                             " samples; the engine holds it to " + grouped(echoCapacity) +
                             " (5 s)"});
    }
  }
}

// Held-value and LFO warnings hold for any block. Silence warnings are added only when the channel
// has notes, since a channel with no notes is never heard anyway.
std::vector<ParamWarning> blockWarnings(int channel, const InstrumentParams& p, bool hasNotes) {
  std::vector<ParamWarning> out;
  addHeldValueWarnings(p, out);
  // The bytes of a block are applied in order, and the filter envelope's (25
  // to 30) stop the filter LFO that 23 has just set running.
  if (const int rate = byte(p, ParamId::FilterEnvLfoRate); rate != 0) {
    out.push_back({ParamId::FilterEnvLfoRate,
                   "FilterEnvLfoRate " + std::to_string(rate) +
                       " in an instrument block never runs: the filter envelope's bytes, "
                       "applied after it, stop the LFO; a set in a track starts it"});
  }
  if (hasNotes) addSilenceWarnings(channel, p, out);
  return out;
}

// "comes 8.03 s after the last note ends (34.88 s); ...", or nothing when the
// last parameter change is close enough to the music.
std::optional<std::string> stretchedEndMessage(int32_t lastNoteTick, int32_t lastParamTick) {
  const double noteEnd = lastNoteTick * secondsPerTick;
  const double change = lastParamTick * secondsPerTick;
  // A gap of up to stretchSeconds gives no message: with a note end at 30.00 s, a change at 32.00
  // s stays quiet and one at 32.01 s warns.
  if (change - noteEnd <= stretchSeconds) return std::nullopt;
  // The message starts with " at" so that each caller can put its own subject in front.
  return " at " + seconds(change) + " comes " + seconds(change - noteEnd) +
         " after the last note ends (" + seconds(noteEnd) +
         "); render and play run to the last event, so it stretches the song";
}

class Checker {
 public:
  Checker(const SongSyntax& syntax, const SongData& song, const std::string& file)
      : syntax_(syntax), song_(song), warnings_(file) {}

  std::vector<CompileError> run(const SongEnds& ends) {
    for (const InstrumentDef& def : syntax_.instruments) {
      // Whether a channel has notes comes from the compiled song's note-on stream for the block's
      // channel, not from the text.
      const bool hasNotes = !song_.streams[def.channel][noteOnStream].events.empty();
      for (const ParamWarning& w : blockWarnings(def.channel, def.params, hasNotes)) {
        // Each block warning is placed at the line that sets the byte it concerns.
        warn(where(def, w.id), w.message);
      }
    }
    for (const PatternDef& def : syntax_.patterns) checkItems(def.body);
    for (const TrackDef& def : syntax_.tracks) checkItems(def.body);
    checkStretchedEnd(ends);
    for (const ValueWarning& w : syntax_.valueWarnings) warn(w.pos, w.message);
    // sorted() orders all collected warnings by position, so the order of the checks above does
    // not decide the order of the output.
    return warnings_.sorted();
  }

 private:
  void warn(SourcePos pos, const std::string& message) {
    warnings_.add(pos, "warning: " + message);
  }

  // Where the block sets the value, or the block's first line when the value
  // comes from its preset.
  static SourcePos where(const InstrumentDef& def, ParamId id) {
    const SourcePos pos = def.valuePos[static_cast<int>(id)];
    // A line of 0 marks a value the block did not set itself.
    return pos.line != 0 ? pos : def.pos;
  }

  void checkItems(const Sequence& body) {
    for (const SequenceItem& item : body.items) {
      if (item.kind == ItemKind::Note && item.notes.size() > voiceCount) {
        const std::string voices = std::to_string(voiceCount);
        warn(item.pos, "a chord of " + std::to_string(item.notes.size()) +
                           " notes: a channel has " + voices + " voices, so only " + voices +
                           " of them sound");
      }
      // Only Set and Ramp items change a parameter; other item kinds get no change checks.
      if (item.kind == ItemKind::Set || item.kind == ItemKind::Ramp) checkChange(item);
    }
  }

  void checkChange(const SequenceItem& item) {
    const auto id = static_cast<ParamId>(item.param);
    // Harmonic1 to Harmonic4 are matched as a range of parameter numbers, so this test relies on
    // them being numbered one after another in ParamId.
    const bool readAtLoad =
        id == ParamId::Waveform || (item.param >= static_cast<int>(ParamId::Harmonic1) &&
                                    item.param <= static_cast<int>(ParamId::Harmonic4));
    if (readAtLoad) {
      warn(item.pos, param(id) + " is read only when the song is loaded: this change is not heard");
    }
    // For a ramp, low and high are its two ends; for a set, both are the item's value.
    const int low = std::min(item.value, item.kind == ItemKind::Ramp ? item.target : item.value);
    const int high = std::max(item.value, item.kind == ItemKind::Ramp ? item.target : item.value);
    if (id == ParamId::UnisonCount) {
      // The lower end catches a count of 0 and the higher end catches counts above maxUnison.
      if (auto m = unisonMessage(low)) warn(item.pos, *m);
      if (auto m = unisonMessage(high)) warn(item.pos, *m);
    }
    if (id == ParamId::HighpassCutoff) {
      // Only the higher end is checked for the high-pass.
      if (auto m = highpassMessage(high)) warn(item.pos, *m);
    }
  }

  void checkStretchedEnd(const SongEnds& ends) {
    // Without both a note and a parameter change there is no end to compare.
    if (!ends.lastNoteTick || !ends.lastParamTick) return;
    auto message = stretchedEndMessage(*ends.lastNoteTick, *ends.lastParamTick);
    if (!message) return;
    *message = "this parameter change" + *message;
    // A non-zero lastParamPlayLine names the line that plays the pattern holding the change, since
    // the change's own position lies inside the pattern.
    if (ends.lastParamPlayLine != 0)
      *message += " (in a pattern played on line " + std::to_string(ends.lastParamPlayLine) + ")";
    warn(ends.lastParamPos, *message);
  }

  const SongSyntax& syntax_;
  const SongData& song_;
  Diagnostics warnings_;
};

}  // namespace

std::vector<CompileError> findSongWarnings(const SongSyntax& syntax, const SongData& song,
                                           const SongEnds& ends, const std::string& file) {
  return Checker(syntax, song, file).run(ends);
}

std::vector<std::string> findImageWarnings(const SongData& song) {
  std::vector<std::string> out;
  std::optional<int32_t> lastNote;
  std::optional<int32_t> lastParam;
  int lastParamTrack = 0;
  // The track index c also serves as the channel number given to blockWarnings.
  for (int c = 0; c < trackCount; ++c) {
    const auto& streams = song.streams[c];
    for (const ParamWarning& w :
         blockWarnings(c, song.params[c], !streams[noteOnStream].events.empty())) {
      out.push_back("warning: " + w.message);
    }
    for (const int kind : {noteOnStream, noteOffStream}) {
      for (const SongEvent& e : streams[kind].events) {
        // value_or(e.tick) lets the first event seed the maximum, so lastNote becomes the latest
        // note-on or note-off tick over all tracks.
        lastNote = std::max(lastNote.value_or(e.tick), e.tick);
      }
    }
    for (const SongEvent& e : streams[paramStream].events) {
      // The strict comparison keeps the earliest track when two tracks share the latest tick.
      if (!lastParam || e.tick > *lastParam) {
        lastParam = e.tick;
        lastParamTrack = c;
      }
    }
  }
  if (lastNote && lastParam) {
    if (auto m = stretchedEndMessage(*lastNote, *lastParam)) {
      // Builds, for example, "on track 3, at 34.88 s comes …", because the stretch message begins
      // with " at".
      out.push_back("warning: the last parameter change, on track " +
                    std::to_string(lastParamTrack) + "," + *m);
    }
  }
  return out;
}

}  // namespace tickwave
