// The table of parameter meanings; every value comes from the engine's own
// formulas in instrument/param_mapping.h.
#include "params/param_meaning.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "core/engine_block.h"
#include "core/engine_limits.h"
#include "core/param_mapping.h"

namespace tickwave {

namespace {

// The order gives each choice its index, which is the byte's value: Waveform byte 1 reads as
// "saw", and a byte past the last choice reads as the last one, through choiceIndex.
constexpr std::array<std::string_view, 4> waveformChoices = {"sine", "saw", "pulse", "silent"};
constexpr std::array<std::string_view, 2> switchChoices = {"off", "on"};
constexpr std::array<std::string_view, 2> rampChoices = {"rising", "falling"};

constexpr std::string_view oscillators = "Oscillators";
constexpr std::string_view ampEnvelope = "Amplitude envelope";
constexpr std::string_view pitch = "Pitch";
constexpr std::string_view voiceFilter = "Voice filter";
constexpr std::string_view channel = "Channel";

// Builds one table row; the name is looked up in paramNames by the id's integer value, and only
// Reserved is marked hidden.
constexpr ParamMeaning row(ParamId id, std::string_view section, ParamUnit unit,
                           std::span<const std::string_view> choices = {}) {
  return {id, paramNames[static_cast<int>(id)], section, unit, choices, id == ParamId::Reserved};
}

using P = ParamId;
using U = ParamUnit;
// clang-format off
const std::array<ParamMeaning, paramCount> table = {
    row(P::Reserved, oscillators, U::Number),
    row(P::Waveform, oscillators, U::Choice, waveformChoices),
    row(P::FmRatioCoarse, oscillators, U::Number),
    row(P::FmRatioFine, oscillators, U::Number),
    row(P::FmDepth, oscillators, U::Number),
    row(P::UnisonCount, oscillators, U::Number),
    row(P::UnisonSpread, oscillators, U::Semitones),
    row(P::Noise, oscillators, U::Choice, switchChoices),
    row(P::Harmonic1, oscillators, U::Decibel),
    row(P::Harmonic2, oscillators, U::Decibel),
    row(P::Harmonic3, oscillators, U::Decibel),
    row(P::Harmonic4, oscillators, U::Decibel),
    row(P::AmpEnvAttack, ampEnvelope, U::Time),
    row(P::AmpEnvDecay, ampEnvelope, U::Time),
    row(P::AmpEnvSustainTime, ampEnvelope, U::Time),
    row(P::AmpEnvSustainLevel, ampEnvelope, U::Decibel),
    row(P::AmpEnvRelease, ampEnvelope, U::Time),
    row(P::AmpEnvHold, ampEnvelope, U::Choice, switchChoices),
    row(P::PitchLfoRate, pitch, U::Hertz),
    row(P::PitchLfoDepth, pitch, U::Semitones),
    row(P::PitchRampFalling, pitch, U::Choice, rampChoices),
    row(P::PitchRampRate, pitch, U::Time),
    row(P::PitchRampAmount, pitch, U::Semitones),
    row(P::FilterEnvLfoRate, voiceFilter, U::Hertz),
    row(P::FilterEnvLfoDepth, voiceFilter, U::Percent),
    row(P::FilterEnvAttack, voiceFilter, U::Time),
    row(P::FilterEnvDecay, voiceFilter, U::Time),
    row(P::FilterEnvSustainTime, voiceFilter, U::Time),
    row(P::FilterEnvSustainLevel, voiceFilter, U::Hertz),
    row(P::FilterEnvRelease, voiceFilter, U::Time),
    row(P::FilterEnvHold, voiceFilter, U::Choice, switchChoices),
    row(P::LowpassCutoff, channel, U::Hertz),
    row(P::LowpassDamping, channel, U::Number),
    row(P::HighpassCutoff, channel, U::Hertz),
    row(P::HighpassDamping, channel, U::Number),
    row(P::ReverbSend, channel, U::Decibel),
    row(P::DistortionMix, channel, U::Percent),
    row(P::DistortionDrive, channel, U::Number),
    row(P::ChannelGain, channel, U::Decibel),
    row(P::ChannelPan, channel, U::Pan),
    row(P::DelaySync, channel, U::Choice, switchChoices),
    row(P::DelayTimeLeft, channel, U::Time),
    row(P::DelayFeedbackLeft, channel, U::Decibel),
    row(P::DelayTimeRight, channel, U::Time),
    row(P::DelayFeedbackRight, channel, U::Decibel),
    row(P::StepGate, channel, U::Choice, switchChoices),
};
// clang-format on

// One tick of the engine: 64 frames at 44,100 Hz, in seconds.
constexpr double tickSeconds = static_cast<double>(blockFrames) / sampleRate;

double decibels(double factor) {
  return 20 * std::log10(factor);  // factor 0 gives -inf
}

double percent(float fraction) {
  return 100 * static_cast<double>(fraction);
}

// An LFO increment (radians per tick) as a rate in Hz.
double lfoHertz(float increment) {
  // Radians per tick over 2π gives cycles per tick, and over tickSeconds cycles per second: an
  // increment of about 0.00912 rad is one cycle in about 689 ticks, about 1 Hz.
  return static_cast<double>(increment) / (2 * std::numbers::pi) / tickSeconds;
}

// Bytes past the last choice clamp to it, so with two choices every byte from 1 to 255 is index 1.
double choiceIndex(const ParamMeaning& m, uint8_t byte) {
  return std::min<double>(byte, static_cast<double>(m.choices.size() - 1));
}

// Hz, ms, semitones and plain numbers are held to 5 % of the value asked for,
// dB to 0.5 dB, percentages to 1 point: about half the step between bytes
// where the bytes are finest, so a value inside the range is always met.
double tolerance(ParamUnit unit, double asked) {
  // Must stay in step with paramTolerance, which gives these figures in words; for the scaled
  // units the allowance grows with the asked value, so 1000 Hz allows 50 Hz.
  switch (unit) {
    case ParamUnit::Decibel:
      return 0.5;
    case ParamUnit::Percent:
    case ParamUnit::Pan:
      return 1;
    case ParamUnit::Choice:
      return 0.5;
    default:
      return 0.05 * std::fabs(asked);
  }
}

// Infinite values subtract to NaN, which compares false with every distance, so the equal case is
// taken first: an asked "off" meets an endless time byte at distance 0.
double distance(double a, double b) {
  if (a == b) return 0;  // also two equal infinities
  return std::fabs(a - b);
}

// The digits after the point that give `significant` digits for v.
int decimalsFor(double v, int significant) {
  // Zero and infinities get no decimals. With significant 3: 1.27 has magnitude 0 and gets 2
  // decimals, 117 gets 0, 0.0123 has magnitude -2 and gets 4, and 1270 would need -1 and is held
  // at 0.
  if (v == 0 || !std::isfinite(v)) return 0;
  const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(v))));
  return std::max(0, significant - 1 - magnitude);
}

// With trimZeros, trailing zeros and a bare point go, so "1.50" becomes "1.5" and "2.00" becomes
// "2". An exact "-0", as from -0.0001 at three decimals once trimmed, becomes "0".
std::string fixed(double v, int decimals, bool trimZeros) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  std::string s = buffer;
  if (trimZeros && s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

// The number in the unit's own words at a precision: `extra` digits more than
// the plain form.
std::string formatValue(const ParamMeaning& m, double v, int extra) {
  switch (m.unit) {
    case ParamUnit::Choice:
      // Every Choice parameter's value comes from choiceIndex in paramValue, so the index lies
      // within choices.
      return std::string(m.choices[static_cast<size_t>(v)]);
    case ParamUnit::Decibel:
      // Decibels and percentages keep their decimals untrimmed; the infinity is caught before
      // printf would write it as a number.
      return std::isinf(v) ? "-inf dB" : fixed(v, 1 + extra, false) + " dB";
    case ParamUnit::Percent:
      return fixed(v, 1 + extra, false) + "%";
    case ParamUnit::Pan:
      // The sign becomes the side: -40 gives "40.0% L", and 0 gives "0.0% R".
      return fixed(std::fabs(v), 1 + extra, false) + (v < 0 ? "% L" : "% R");
    case ParamUnit::Hertz:
      // From 1000 Hz up the value is shown in kHz at three significant digits: 1270 Hz gives "1.27
      // kHz", 440 Hz gives "440 Hz".
      if (v >= 1000) return fixed(v / 1000, decimalsFor(v / 1000, 3 + extra), true) + " kHz";
      return fixed(v, decimalsFor(v, 3 + extra), true) + " Hz";
    case ParamUnit::Time:
      // An endless time, as for a pitch ramp of rate 0, reads "off"; from 1 s up it stays in
      // seconds, below that in ms: 0.117 s gives "117 ms".
      if (std::isinf(v)) return "off";
      if (v >= 1) return fixed(v, decimalsFor(v, 3 + extra), true) + " s";
      return fixed(v * 1000, decimalsFor(v * 1000, 3 + extra), true) + " ms";
    case ParamUnit::Semitones:
      return fixed(v, decimalsFor(v, 3 + extra), true) + " st";
    case ParamUnit::Number:
      return fixed(v, decimalsFor(v, 3 + extra), true);
  }
  // Reached only for a unit value outside the enumerators.
  return {};
}

bool equalWords(std::string_view a, std::string_view b) {
  // The four-iterator form also requires equal lengths, so "k" does not match "kHz".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The text with a typographic minus (U+2212) made ASCII.
std::string asciiMinus(std::string_view text) {
  // Each three-byte sequence of the minus becomes one '-', and every other byte is copied as it
  // is; from_chars reads only the ASCII '-', so "−6 dB" parses only after this.
  constexpr std::string_view minus = "\xE2\x88\x92";
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const bool isMinus = text.substr(i, minus.size()) == minus;
    out += isMinus ? '-' : text[i];
    i += isMinus ? minus.size() : 1;
  }
  return out;
}

// A leading decimal number; the rest of the text after it.
std::optional<double> leadingNumber(std::string_view& text) {
  double v = 0;
  const char* begin = text.data();
  // from_chars does not accept a leading '+', so it is stepped over and "+6 dB" reads as 6.
  if (!text.empty() && text.front() == '+') ++begin;
  const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), v);
  // from_chars also reads "inf" and "nan"; refusing them here means endless values come only from
  // the words askedValue checks by name.
  if (ec != std::errc() || !std::isfinite(v)) return std::nullopt;
  // On success the view is moved past the number and trimmed, so "20 ms" leaves "ms" for the unit
  // comparison.
  text.remove_prefix(static_cast<size_t>(end - text.data()));
  text = trimmed(text);
  return v;
}

// The value the text asks for in the unit's own scale, or nullopt.
std::optional<double> askedValue(const ParamMeaning& m, std::string_view text, BareNumber bare,
                                 bool& isByte) {
  // Words are tried before numbers: a Choice's own words, "-inf dB" or "off" for decibels (-inf),
  // "off" for time (+inf), and "C", "centre" or "center" for pan (0).
  isByte = false;
  if (m.unit == ParamUnit::Choice) {
    // A matching word gives its index; text that is no choice falls through to the number reading.
    for (size_t i = 0; i < m.choices.size(); ++i)
      if (equalWords(text, m.choices[i])) return static_cast<double>(i);
  }
  if (m.unit == ParamUnit::Decibel && (equalWords(text, "-inf dB") || equalWords(text, "off")))
    return -HUGE_VAL;
  if (m.unit == ParamUnit::Time && equalWords(text, "off")) return HUGE_VAL;
  if (m.unit == ParamUnit::Pan &&
      (equalWords(text, "C") || equalWords(text, "centre") || equalWords(text, "center")))
    return 0.0;
  std::string_view rest = text;
  const std::optional<double> number = leadingNumber(rest);
  if (!number) return std::nullopt;
  const double v = *number;
  if (rest.empty()) {
    // A bare number is a byte when the caller asks for bytes, and always for a Choice, so "1" for
    // Noise is byte 1 even in Value mode.
    isByte = bare == BareNumber::Byte || m.unit == ParamUnit::Choice;
    return v;
  }
  // A unit word turns the number into the unit's scale: "1.2 kHz" gives 1200, "20 ms" gives 0.02;
  // a word that is not this unit's gives nullopt.
  switch (m.unit) {
    case ParamUnit::Decibel:
      if (equalWords(rest, "dB")) return v;
      break;
    case ParamUnit::Hertz:
      if (equalWords(rest, "Hz")) return v;
      if (equalWords(rest, "kHz")) return v * 1000;
      break;
    case ParamUnit::Time:
      if (equalWords(rest, "ms")) return v / 1000;
      if (equalWords(rest, "s")) return v;
      break;
    case ParamUnit::Semitones:
      if (equalWords(rest, "st")) return v;
      break;
    case ParamUnit::Percent:
      if (rest == "%") return v;
      break;
    case ParamUnit::Pan: {
      // The percent sign is optional and may stand apart: "40% L", "40 % L" and "40 L" all give
      // -40.
      if (!rest.empty() && rest.front() == '%') rest = trimmed(rest.substr(1));
      if (equalWords(rest, "L")) return -v;
      if (equalWords(rest, "R")) return v;
      break;
    }
    // A plain number takes no unit word, and a Choice's number has none, so any rest fails.
    case ParamUnit::Number:
    case ParamUnit::Choice:
      break;
  }
  return std::nullopt;
}

}  // namespace

// The table is indexed by the id's integer value, so its rows must stay in ParamId order.
const ParamMeaning& paramMeaning(ParamId id) {
  return table[static_cast<size_t>(id)];
}

// Each case applies the engine's formula to the byte and converts it to the row's unit: seconds,
// dB, Hz, percent, pan percent or choice index.
double paramValue(ParamId id, uint8_t p, const InstrumentParams& block) {
  switch (id) {
    case P::Waveform:
    case P::Noise:
    case P::AmpEnvHold:
    case P::PitchRampFalling:
    case P::FilterEnvHold:
    case P::DelaySync:
    case P::StepGate:
      return choiceIndex(paramMeaning(id), p);
    case P::Reserved:
    case P::FmRatioCoarse:
      // These read as the byte itself.
      return p;
    case P::FmRatioFine:
      return unitOf(p);
    case P::FmDepth:
      return fmDepthOf(p);
    case P::UnisonCount:
      // Byte 0 reads as one voice, and bytes above maxUnison as maxUnison.
      return std::clamp<int>(p, 1, maxUnison);
    case P::UnisonSpread:
    case P::PitchLfoDepth:
      return unitOf(p);
    case P::Harmonic1:
    case P::Harmonic2:
    case P::Harmonic3:
    case P::Harmonic4:
    case P::AmpEnvSustainLevel:
    case P::ReverbSend:
    case P::DelayFeedbackLeft:
    case P::DelayFeedbackRight:
      return decibels(unitOf(p));
    case P::AmpEnvAttack:
    case P::AmpEnvDecay:
    case P::AmpEnvSustainTime:
    case P::AmpEnvRelease:
    case P::FilterEnvAttack:
    case P::FilterEnvDecay:
    case P::FilterEnvSustainTime:
    case P::FilterEnvRelease:
      // Stage length in ticks times tickSeconds: a stage of 100 ticks is about 0.145 s.
      return stageTicks(p) * tickSeconds;
    case P::PitchLfoRate:
    case P::FilterEnvLfoRate:
      return lfoHertz(lfoIncrementOf(p));
    // The ramp's level travels from 0 to ±1 at its rate per tick; 0 is no ramp.
    case P::PitchRampRate: {
      const float rate = pitchRampRateOf(p);
      // Travelling the full level takes 1/rate ticks, so rate 0.01 gives 100 ticks, about 0.145 s;
      // rate 0 never arrives and reads as endless.
      return rate == 0 ? HUGE_VAL : tickSeconds / static_cast<double>(rate);
    }
    case P::PitchRampAmount:
      return pitchRampAmountOf(p);
    case P::FilterEnvLfoDepth:
    case P::DistortionMix:
      return percent(unitOf(p));
    // The voice filter's cut-off at the sustain level, by the channel low-pass's formula.
    case P::FilterEnvSustainLevel:
      return lowpassHzOf(p);
    case P::LowpassCutoff:
      // The channel filters report designFrequency of the formula's Hz, while the voice filter's
      // sustain level reports the formula's Hz as it is.
      return designFrequency(lowpassHzOf(p), true);
    case P::HighpassCutoff:
      return designFrequency(highpassHzOf(p), false);
    case P::LowpassDamping:
    case P::HighpassDamping:
      return dampingOf(p);
    case P::DistortionDrive:
      return driveOf(p);
    case P::ChannelGain:
      return decibels(channelGainOf(p));
    case P::ChannelPan:
      // Half the difference of the right and left pan factors, in percent; negative means left.
      return (static_cast<double>(panRightOf(p)) - panLeftOf(p)) / 2 * 100;
    case P::DelayTimeLeft:
    case P::DelayTimeRight:
      // The echo length in samples depends on whether the block's DelaySync byte is nonzero, so
      // one byte can read as different times in different blocks; dividing by sampleRate gives
      // seconds.
      return static_cast<double>(echoLengthOf(block[static_cast<int>(P::DelaySync)] != 0, p)) /
             sampleRate;
  }
  // Reached only for an id outside the enumerators.
  return p;
}

std::optional<ParamTextValue> paramByteFromText(ParamId id, std::string_view text, BareNumber bare,
                                                const InstrumentParams& block) {
  const ParamMeaning& m = paramMeaning(id);
  // Edges are trimmed and a typographic minus made ASCII before any reading.
  const std::string ascii = asciiMinus(trimmed(text));
  bool isByte = false;
  const std::optional<double> asked = askedValue(m, ascii, bare, isByte);
  if (!asked) return std::nullopt;
  if (isByte) {
    // A byte must be a whole number from 0 to 255; "1.5" or "300" is refused, not rounded.
    if (*asked < 0 || *asked > 255 || *asked != std::floor(*asked)) return std::nullopt;
    return ParamTextValue{static_cast<uint8_t>(*asked), 0};
  }
  int best = 0;
  double bestDistance = HUGE_VAL;
  // Every byte is tried; the strict < keeps the first of equal distances, so ties go to the lower
  // byte.
  for (int b = 0; b < 256; ++b) {
    const double d = distance(paramValue(id, static_cast<uint8_t>(b), block), *asked);
    if (d < bestDistance) {
      best = b;
      bestDistance = d;
    }
  }
  const double allowed = tolerance(m.unit, *asked);
  // Misfit is distance over tolerance: asked 1000 Hz allows 50 Hz, so a nearest byte at 1020 Hz
  // gives 0.4. An exact hit is 0 even with no allowance; an asked 0 in a 5 % unit without an exact
  // byte gives infinity.
  const double misfit = bestDistance == 0 ? 0 : allowed == 0 ? HUGE_VAL : bestDistance / allowed;
  return ParamTextValue{static_cast<uint8_t>(best), misfit};
}

std::string paramValueText(ParamId id, uint8_t byte, const InstrumentParams& block,
                           MinusSign minus) {
  const ParamMeaning& m = paramMeaning(id);
  const double v = paramValue(id, byte, block);
  // Starts at the plain precision and adds up to four digits until the text reads back as this
  // byte; it stops early once more digits change nothing, as when two bytes make the same value.
  std::string text = formatValue(m, v, 0);
  for (int extra = 1; extra <= 4; ++extra) {
    const auto back = paramByteFromText(id, text, BareNumber::Value, block);
    // Read back in Value mode, because a Number parameter's text is a bare number that must count
    // as a value, not as a byte.
    if (back && back->byte == byte) break;
    const std::string finer = formatValue(m, v, extra);
    if (finer == text) break;
    text = finer;
  }
  // The sign is swapped only after the round-trip check; paramByteFromText turns it back, so
  // either form reads as the same byte.
  if (minus == MinusSign::Typographic && !text.empty() && text.front() == '-')
    text.replace(0, 1, "\xE2\x88\x92");
  return text;
}

bool isParamUnitWord(ParamId id, std::string_view word) {
  switch (paramMeaning(id).unit) {
    case ParamUnit::Decibel:
      return equalWords(word, "dB");
    case ParamUnit::Hertz:
      return equalWords(word, "Hz") || equalWords(word, "kHz");
    case ParamUnit::Time:
      return equalWords(word, "ms") || equalWords(word, "s");
    case ParamUnit::Semitones:
      return equalWords(word, "st");
    case ParamUnit::Percent:
      return word == "%";
    case ParamUnit::Pan:
      // Pan accepts each piece its value text can split into: "%", "L", "R", and "%L" or "%R"
      // written together.
      return equalWords(word, "L") || equalWords(word, "R") || equalWords(word, "%L") ||
             equalWords(word, "%R") || word == "%";
    case ParamUnit::Number:
    case ParamUnit::Choice:
      return false;
  }
  return false;
}

std::string_view paramTolerance(ParamId id) {
  // Must state the same figures tolerance() applies when reading.
  switch (paramMeaning(id).unit) {
    case ParamUnit::Decibel:
      return "0.5 dB";
    case ParamUnit::Percent:
    case ParamUnit::Pan:
      return "1 percentage point";
    case ParamUnit::Choice:
      return "an exact choice";
    default:
      return "5 % of the value";
  }
}

std::string_view paramUnitWords(ParamId id) {
  switch (paramMeaning(id).unit) {
    case ParamUnit::Decibel:
      return "dB";
    case ParamUnit::Hertz:
      return "Hz or kHz";
    case ParamUnit::Time:
      return "ms or s";
    case ParamUnit::Semitones:
      return "st";
    case ParamUnit::Percent:
      return "%";
    case ParamUnit::Pan:
      return "% L or % R";
    case ParamUnit::Choice:
      return "a choice";
    case ParamUnit::Number:
      return "a number";
  }
  return {};
}

}  // namespace tickwave
