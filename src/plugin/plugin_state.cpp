// The plugin's state as song text: the sixteen instruments, readable and pasteable into a song.
#include "plugin/plugin_state.h"

#include <string>

#include "songtext/song_compiler.h"
#include "songtext/song_decompiler.h"

namespace tickwave {

std::string instrumentsToText(const Instruments& instruments) {
  SongData song;
  song.params = instruments.params;
  song.names = instruments.names;
  return decompileSong(song);
}

bool instrumentsFromText(std::string_view text, Instruments& instruments, std::string& message) {
  // The size is checked before compiling, so oversized text never reaches the compiler. The
  // message gives both the text's size and the bound.
  if (text.size() > maxStateBytes) {
    message = "state: the state is " + std::to_string(text.size()) +
              " bytes; a state holds at most " + std::to_string(maxStateBytes) + " bytes (1 MiB)";
    return false;
  }
  // Empty or whitespace-only text is refused with its own message instead of being compiled.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    message = "state: the state is empty; it must be a song text";
    return false;
  }
  const CompileResult result = compileSongText(text, "state");
  if (!result.ok()) {
    // Only the compiler's first error is reported. Instruments is written only after a successful
    // compile, so on failure it stays as it was.
    message = result.errors.front().toString();
    return false;
  }
  instruments.params = result.song.params;
  instruments.names = result.song.names;
  return true;
}

std::string channelToText(int channel, const InstrumentParams& params, const InstrumentName& name) {
  Instruments one;
  // The other channels are set to the defaults so that instrumentsToText leaves them out and only
  // this channel is written.
  one.params.fill(defaultParams);
  const auto c = static_cast<size_t>(channel);
  one.params[c] = params;
  one.names[c] = name;
  // A channel at the defaults and unnamed is left out, and such a text pastes as the defaults.
  return instrumentsToText(one);
}

std::optional<PastedInstrument> pastedInstrument(std::string_view text, int channel) {
  Instruments instruments;
  std::string message;
  if (!instrumentsFromText(text, instruments, message)) return std::nullopt;
  int chosen = -1;
  for (int c = 0; c < trackCount; ++c) {
    const auto i = static_cast<size_t>(c);
    const bool defined =
        instruments.params[i] != defaultParams || instruments.names[i] != InstrumentName{};
    // Keeps the first defined channel, but prefers the requested one when it is defined. With
    // channels 2 and 5 defined, channel 5 gives 5, while channel 7 gives 2.
    if (defined && (chosen < 0 || c == channel)) chosen = c;
  }
  // No channel differs from the defaults or has a name, so the defaults with an empty name are
  // returned.
  if (chosen < 0) return PastedInstrument{defaultParams, {}};
  const auto i = static_cast<size_t>(chosen);
  return PastedInstrument{instruments.params[i], instruments.names[i]};
}

}  // namespace tickwave
