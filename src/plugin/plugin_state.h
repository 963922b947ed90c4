// The plugin's state as song text: the sixteen instruments, readable and pasteable into a song.
#pragma once

#include <array>
#include <optional>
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

// The largest state read, in bytes. A state the plugin writes is a few
// kilobytes (sixteen instruments); a song text pasted in is rarely over
// 100 kB. The bound keeps a hostile state's compile to a few tens of
// megabytes of memory inside the host, where a song text may reach 16 MiB.
inline constexpr size_t maxStateBytes = size_t{1} << 20;

// Reads the instruments of a song text (its events are ignored). On failure
// returns false, leaves instruments as they were and puts the first error,
// "state:line:column: message", in message.
bool instrumentsFromText(std::string_view text, Instruments& instruments, std::string& message);

// One channel's instrument as song text ("tickwave song 1", then its instrument block under the
// channel's number; nothing more for a channel at the defaults), to paste into a song or onto
// another channel.
std::string channelToText(int channel, const InstrumentParams& params, const InstrumentName& name);

// The instrument a pasted song text gives a channel: the text's only instrument; of several, the
// one on the same channel, else the first; the defaults when every instrument in it is at the
// defaults (and unnamed). Nothing when the text does not read as a song text.
struct PastedInstrument {
  InstrumentParams params;
  InstrumentName name;
};
std::optional<PastedInstrument> pastedInstrument(std::string_view text, int channel);

}  // namespace tickwave
