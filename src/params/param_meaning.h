// What each byte of an instrument parameter block means: its name, its section,
// its unit, the value the engine makes of each byte (from the engine's own
// formulas, instrument/param_mapping.h), the value's text in its unit, and text back
// to the nearest byte. The song text's values in units, the inspector, the
// instrument plugin's value texts and the sound-design docs use this one table.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "song/param_id.h"

namespace tickwave {

enum class ParamUnit : uint8_t {
  Number,     // a plain number (a ratio, an index, a count)
  Decibel,    // a gain factor shown as 20·log10(factor) dB; factor 0 is "-inf dB"
  Hertz,      // Hz, shown as kHz from 1,000 Hz
  Time,       // seconds, shown as ms below 1 s; an endless time is "off"
  Semitones,  // "st"
  Percent,    // "%"
  Pan,        // −100 % (left) to +100 % (right), shown as "40% L", "0.8% R"
  Choice,     // one of the choices; value is the choice's index
};

struct ParamMeaning {
  ParamId id;
  std::string_view name;     // as in the song text: "LowpassCutoff"
  std::string_view section;  // as docs/sound-design.md groups them: "Channel"
  ParamUnit unit;
  std::span<const std::string_view> choices;  // Choice only: the text of value 0, 1, …
  bool hidden;                                // Reserved: kept in the state, not shown
};

// The table's row for a parameter.
const ParamMeaning& paramMeaning(ParamId id);

// The value the engine makes of the byte, in the unit (seconds for Time, the
// factor's dB for Decibel, the choice's index for Choice). A delay time
// depends on the block's DelaySync byte, taken from `block`.
double paramValue(ParamId id, uint8_t byte, const InstrumentParams& block = defaultParams);

// How a value text writes a minus sign.
enum class MinusSign : uint8_t { Ascii, Typographic };  // "-6.0 dB" or "−6.0 dB" (U+2212)

// The byte's value in its unit: "1.27 kHz", "117 ms", "-6.0 dB", "saw", "on".
// The digits are enough that paramByteFromText gives the byte back whenever
// another byte does not make the same value.
std::string paramValueText(ParamId id, uint8_t byte, const InstrumentParams& block = defaultParams,
                           MinusSign minus = MinusSign::Ascii);

// A value read from text: the nearest byte, and how far its value lies from the
// text's, as a fraction of the tolerance (above 1: farther than the tolerance).
struct ParamTextValue {
  uint8_t byte = 0;
  double misfit = 0;
};

// How a bare number (no unit) reads: as the byte itself (the song text) or as
// a value in the parameter's unit (typed into a plugin's field).
enum class BareNumber : uint8_t { Byte, Value };

// Reads "1.2 kHz", "1200 Hz", "-6 dB", "20 ms", "0.5 s", "saw", "on", "40% L";
// nullopt when the text is none of the parameter's forms. The nearest byte is
// nearest in the unit's value; ties go to the lower byte.
std::optional<ParamTextValue> paramByteFromText(ParamId id, std::string_view text,
                                                BareNumber bare = BareNumber::Byte,
                                                const InstrumentParams& block = defaultParams);

// Whether the word can follow a number as its unit for this parameter ("kHz",
// "dB", "ms", "%", "L"): the song text's reader joins the two tokens.
bool isParamUnitWord(ParamId id, std::string_view word);

// The tolerance a value text is held to, in words: "0.5 dB", "5 %".
std::string_view paramTolerance(ParamId id);

// The words a value of the parameter is written with, for messages: "dB", "Hz or kHz".
std::string_view paramUnitWords(ParamId id);

}  // namespace tickwave
