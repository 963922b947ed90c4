// Warnings about a song that compiles but will not sound as it is written.
#include "songtext/song_warnings.h"

#include <algorithm>
#include <cstdio>

#include "songtext/diagnostics.h"
#include "synth/channel.h"
#include "synth/delay_line.h"
#include "synth/numbers.h"
#include "synth/oscillator.h"

namespace tickwave {

namespace {

constexpr double highestHeard = 20'000.0;   // Hz
constexpr double highpassLimit = 22'000.0;  // Hz: the engine holds the filter's design below it
// A parameter change this long after the last note stretches the song audibly.
constexpr double stretchSeconds = 2.0;
constexpr double secondsPerTick = 64.0 / 44'100.0;

std::string param(ParamId id) {
  return std::string(paramNames[static_cast<int>(id)]);
}

double highpassHz(int p) {
  return p / 127.0 * 32'000.0 + 10.0;
}

// 20168 -> "20,168"
std::string grouped(double value) {
  const std::string digits = std::to_string(static_cast<long long>(value + 0.5));
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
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

class Checker {
 public:
  Checker(const SongSyntax& syntax, const SongData& song, const std::string& file)
      : syntax_(syntax), song_(song), warnings_(file) {}

  std::vector<CompileError> run(const SongEnds& ends) {
    for (const InstrumentDef& def : syntax_.instruments) {
      checkHeldValues(def);
      if (!song_.streams[def.channel][noteOnStream].events.empty()) checkSilence(def);
    }
    for (const PatternDef& def : syntax_.patterns) checkItems(def.body);
    for (const TrackDef& def : syntax_.tracks) checkItems(def.body);
    checkStretchedEnd(ends);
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
    return pos.line != 0 ? pos : def.pos;
  }

  void checkSilence(const InstrumentDef& def) {
    const InstrumentParams& p = def.params;
    const std::string channel = "channel " + std::to_string(def.channel);
    const bool noise = p[static_cast<int>(ParamId::Noise)] != 0;
    const int waveform = p[static_cast<int>(ParamId::Waveform)];
    if (waveform > 2 && !noise) {
      warn(where(def, ParamId::Waveform),
           channel + " cannot sound: Waveform " + std::to_string(waveform) +
               " has silent tables (0 sine, 1 saw, 2 pulse) and Noise is 0");
    }
    const bool harmonics = p[8] != 0 || p[9] != 0 || p[10] != 0 || p[11] != 0;
    if (waveform <= 2 && !harmonics && !noise) {
      warn(where(def, ParamId::Harmonic1),
           channel + " cannot sound: Harmonic1 to Harmonic4 are all 0 and Noise is 0");
    }
    if (p[static_cast<int>(ParamId::ChannelGain)] == 0) {
      warn(where(def, ParamId::ChannelGain),
           channel + " cannot sound: ChannelGain 0 is a gain of 0");
    }
    const int highpass = p[static_cast<int>(ParamId::HighpassCutoff)];
    if (highpassHz(highpass) > highestHeard) {
      warn(where(def, ParamId::HighpassCutoff),
           channel + " cannot be heard: HighpassCutoff " + std::to_string(highpass) +
               " puts its high-pass at " + grouped(std::min(highpassHz(highpass), highpassLimit)) +
               " Hz, above hearing");
    }
  }

  void checkHeldValues(const InstrumentDef& def) {
    const InstrumentParams& p = def.params;
    checkUnison(where(def, ParamId::UnisonCount), p[static_cast<int>(ParamId::UnisonCount)]);
    checkHighpass(where(def, ParamId::HighpassCutoff),
                  p[static_cast<int>(ParamId::HighpassCutoff)]);
    const bool sync = p[static_cast<int>(ParamId::DelaySync)] != 0;
    for (const ParamId id : {ParamId::DelayTimeLeft, ParamId::DelayTimeRight}) {
      const int value = p[static_cast<int>(id)];
      const double samples =
          sync ? static_cast<int>(value * double{samplesPerStep}) : value * 1000.0;
      if (samples > echoCapacity) {
        warn(where(def, id), param(id) + " " + std::to_string(value) + (sync ? " steps" : "") +
                                 " asks for an echo of " + grouped(samples) +
                                 " samples; the engine holds it to " + grouped(echoCapacity) +
                                 " (5 s)");
      }
    }
  }

  void checkUnison(SourcePos pos, int value) {
    if (value == 0) warn(pos, "UnisonCount 0 is held to 1 by the engine");
    if (value > maxUnison) {
      const std::string most = std::to_string(maxUnison);
      warn(pos, "UnisonCount " + std::to_string(value) + " is held to " + most +
                    " by the engine (a voice has " + most + " oscillators)");
    }
  }

  void checkHighpass(SourcePos pos, int value) {
    if (highpassHz(value) > highpassLimit) {
      warn(pos, "HighpassCutoff " + std::to_string(value) + " asks for " +
                    grouped(highpassHz(value)) + " Hz; the engine holds the high-pass to " +
                    grouped(highpassLimit) + " Hz");
    }
  }

  void checkItems(const Sequence& body) {
    for (const SequenceItem& item : body.items) {
      if (item.kind == ItemKind::Note && item.notes.size() > voiceCount) {
        const std::string voices = std::to_string(voiceCount);
        warn(item.pos, "a chord of " + std::to_string(item.notes.size()) +
                           " notes: a channel has " + voices + " voices, so only " + voices +
                           " of them sound");
      }
      if (item.kind == ItemKind::Set || item.kind == ItemKind::Ramp) checkChange(item);
    }
  }

  void checkChange(const SequenceItem& item) {
    const auto id = static_cast<ParamId>(item.param);
    const bool readAtLoad =
        id == ParamId::Waveform || (item.param >= static_cast<int>(ParamId::Harmonic1) &&
                                    item.param <= static_cast<int>(ParamId::Harmonic4));
    if (readAtLoad) {
      warn(item.pos, param(id) + " is read only when the song is loaded: this change is not heard");
    }
    const int low = std::min(item.value, item.kind == ItemKind::Ramp ? item.target : item.value);
    const int high = std::max(item.value, item.kind == ItemKind::Ramp ? item.target : item.value);
    if (id == ParamId::UnisonCount) {
      checkUnison(item.pos, low);
      if (high != low) checkUnison(item.pos, high);
    }
    if (id == ParamId::HighpassCutoff) checkHighpass(item.pos, high);
  }

  void checkStretchedEnd(const SongEnds& ends) {
    if (!ends.lastNoteTick || !ends.lastParamTick) return;
    const double noteEnd = *ends.lastNoteTick * secondsPerTick;
    const double change = *ends.lastParamTick * secondsPerTick;
    if (change - noteEnd <= stretchSeconds) return;
    std::string message = "this parameter change at " + seconds(change) + " comes " +
                          seconds(change - noteEnd) + " after the last note ends (" +
                          seconds(noteEnd) +
                          "); render and play run to the last event, so it stretches the song";
    if (ends.lastParamPlayLine != 0)
      message += " (in a pattern played on line " + std::to_string(ends.lastParamPlayLine) + ")";
    warn(ends.lastParamPos, message);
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

}  // namespace tickwave
