// The plugin's state as song text: the sixteen instruments, readable and pasteable into a song.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "songtext/song_data.h"

namespace tickwave {

struct Instruments {
  std::array<InstrumentParams, trackCount> params;
  std::array<InstrumentName, trackCount> names{};
};

// A song text with the instruments and no events; channels at their defaults
// (and without a name) are left out.
std::string instrumentsToText(const Instruments& instruments);

// Reads the instruments of a song text (its events are ignored). On failure
// returns false, leaves instruments as they were and puts the first error,
// "state:line:column: message", in message.
bool instrumentsFromText(std::string_view text, Instruments& instruments, std::string& message);

}  // namespace tickwave
